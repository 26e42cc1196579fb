/*
 * The hub's activities are on/off flags with events, and its getters ask the inventory and damage
 * handler afresh on each call, so they keep no copies that could go stale. Either component may be
 * absent, in which case the getters answer 0. Starting `dead` runs OnDeadStarted, which ends the
 * reload before it switches the inventory off.
 */
#include "framework/player_events.h"

#include "engine/core/object.h"
#include "framework/inventory.h"
#include "framework/player_damage_handler.h"

namespace framework {

bool PlayerActivity::TryStart() {
  if (active_) return false;
  if (startTest && !startTest()) return false;
  // Set before the event, so a listener that calls TryStart again is refused and one that calls
  // Stop really ends the activity.
  active_ = true;
  started.Raise();
  return true;
}

void PlayerActivity::Stop() {
  if (!active_) return;
  // Cleared first, so a `stopped` listener that calls Stop again returns at the check above
  // instead of recursing.
  active_ = false;
  stopped.Raise();
}

void PlayerEvents::OnCreate() {
  if (!inventory) inventory = engine::Ref<PlayerInventory>(object().GetComponent<PlayerInventory>());
  if (!damageHandler)
    damageHandler = engine::Ref<PlayerDamageHandler>(object().GetComponent<PlayerDamageHandler>());
  // An empty test would allow every start. A test that is already set is kept.
  if (!reload.startTest) reload.startTest = NoReload;
  dead.started.Add<&PlayerEvents::OnDeadStarted>(*this);
}

int PlayerEvents::CurrentWeapon() const {
  const PlayerInventory* inv = inventory.get();
  return inv ? inv->SelectedId() : 0;
}

int PlayerEvents::CurrentAmmo() const {
  const PlayerInventory* inv = inventory.get();
  const WeaponItem* item = inv ? inv->Selected() : nullptr;
  return item ? item->loaded : 0;
}

int PlayerEvents::CurrentSpareAmmo() const {
  const PlayerInventory* inv = inventory.get();
  const WeaponItem* item = inv ? inv->Selected() : nullptr;
  return item ? inv->AmmoCount(item->ammo) : 0;
}

float PlayerEvents::Health() const {
  const PlayerDamageHandler* handler = damageHandler.get();
  return handler ? handler->currentHealth() : 0.f;
}

bool PlayerEvents::TryNextWeapon() {
  if (!gameplayInput_ || dead.IsActive()) return false;
  PlayerInventory* inv = inventory.get();
  return inv && inv->SelectNext();
}

// A dead player's weapons go quiet: the reload in progress gives nothing and the inventory is off
// until the game's revival enables it again.
void PlayerEvents::OnDeadStarted() {
  reload.Stop();
  if (PlayerInventory* inv = inventory.get()) inv->SetEnabled(false);
}

}  // namespace framework
