#pragma once
// The player's event hub: what the game's HUD and level flow read and drive on the player in one
// place. It reads the current weapon, its loaded and spare rounds and the health from the inventory
// and damage handler, offers the next-weapon attempt, the reload and dead activities and the
// gameplay-input switch, and raises the player-died event. It owns no rounds and no health.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"

namespace framework {

class PlayerInventory;
class PlayerDamageHandler;

// Something the player is busy doing (reloading, being dead). Starting asks the activity's start
// test, set by whoever does the work; listeners hear when it starts and stops.
class PlayerActivity {
 public:
  bool IsActive() const { return active_; }
  // Starts unless already active or the start test refuses; returns whether it started.
  bool TryStart();
  // Stops it when active (raising `stopped`); does nothing otherwise.
  void Stop();

  std::function<bool()> startTest;  // empty: always allowed
  engine::Event<> started;
  engine::Event<> stopped;

 private:
  bool active_ = false;
};

class PlayerEvents : public engine::Component {
 public:
  // Found on the own object when the hub is created, unless set before.
  engine::Ref<PlayerInventory> inventory;
  engine::Ref<PlayerDamageHandler> damageHandler;

  // The selected weapon's instance id (the game's weapon number); 0 or less means none.
  int CurrentWeapon() const;
  // Rounds in the current weapon's magazine, and spare rounds of its ammunition; 0 without one.
  int CurrentAmmo() const;
  int CurrentSpareAmmo() const;
  float Health() const;

  // The next-weapon attempt: selects the next weapon held; false while the gameplay input is off,
  // the player is dead, or there is no other weapon.
  bool TryNextWeapon();

  // Reloading: its start test belongs to the weapon handler and refuses while there is none (no one
  // would do the work); it stops when the rounds are in or the reload is interrupted.
  PlayerActivity reload;
  static bool NoReload() { return false; }
  // Being dead: started by the damage handler at death (which also disables the inventory), stopped
  // by the game's revival.
  PlayerActivity dead;

  // While off, the player's weapons do nothing (no fire, reload or weapon change).
  void SetGameplayInput(bool on) { gameplayInput_ = on; }
  bool gameplayInput() const { return gameplayInput_; }

  // Raised once per life, when health reaches 0.
  engine::Event<> playerDied;

 protected:
  void OnCreate() override;

 private:
  void OnDeadStarted();
  bool gameplayInput_ = true;
};

}  // namespace framework
