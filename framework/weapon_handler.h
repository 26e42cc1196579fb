#pragma once
// The player's weapon handler: shows the gun of the selected inventory item, turns the Input
// service's trigger into shots (pressed, held, released; automatic guns fire while held, the others
// once per press, never faster than their fire rate), hands each shot to the game's bullet factory
// at the camera with the gun's spread and recoil applied, and runs reloads with the gun's reloader.
//
// Nothing fires while the gameplay input is off, the dead activity is on, the inventory is disabled
// or the shoot touch area is disabled. An empty magazine fires nothing and raises `dryFired` once
// per press. After a reload starts, the gun fires again only when the reload is over and
// `firePauseAfterReload` seconds have passed since it began (the reload animation's length: the arms
// are busy until it ends). Random spread uses the engine's generator, so a seed repeats a run.
//
// Allocation: none per shot (the factory's own work aside); events and the factory are called with
// views into the gun's data.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "framework/bullet_shot.h"
#include "framework/weapon.h"
#include "framework/weapon_def.h"
#include "framework/weapon_reloader.h"

namespace framework {

class CharacterBody;
class PlayerEvents;
class PlayerInventory;
struct WeaponItem;

class WeaponHandler : public engine::Component {
 public:
  // Found in the own object's parents when created, unless set before (the inventory also from
  // the hub).
  engine::Ref<PlayerEvents> events;
  engine::Ref<PlayerInventory> inventory;
  engine::Ref<CharacterBody> body;  // its speed tells still from moving; without one, the move input
  // Where shots start and which way they face before spread: the camera. Unset: the main camera's
  // object, else this object.
  engine::Ref<engine::Object> shotOrigin;
  BulletFactory bulletFactory;  // the game's; without one, shots make no bullet

  float firePauseAfterReload = 0.f;  // seconds from a reload's start before the gun fires again
  float movingSpeed = 0.5f;          // metres per second of the body above which it counts as moving
  float recoilRecovery = 4.f;        // degrees per second of game time the aim settles back
  float maxRecoil = 10.f;            // degrees the aim can climb at most

  // The gun shown for the selected item, or nullptr.
  Weapon* CurrentWeapon() const { return current_.get(); }
  // Starts a reload of the current gun (through the hub's reload activity when there is a hub):
  // refused while one runs, when the magazine is full, no spare rounds are left or nothing may act.
  bool TryStartReload();
  bool IsReloading() const;
  bool IsMoving() const;
  float recoilPitch() const { return recoilPitch_; }  // degrees the aim is lifted now

  engine::Event<const WeaponDef&> fired;     // after each shot
  engine::Event<const WeaponDef&> dryFired;  // a press on an empty magazine

  // Called by the gun's reloader.
  void OnReloadTimeUp(WeaponReloader& reloader);
  void OnReloadInterrupted(WeaponReloader& reloader);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  void ShowSelected();
  bool CanAct() const;
  bool CanStartReload() const;
  void BeginReload();
  void OnReloadStopped();
  void TryFire(bool pressed, bool held);
  void Shoot(const WeaponDef& def, WeaponItem& item);
  glm::quat SpreadAim(const glm::quat& aim, float spreadDegrees) const;
  const engine::Transform& ShotOrigin() const;

  engine::Ref<Weapon> current_;
  engine::Ref<WeaponReloader> reloading_;
  std::vector<Weapon*> scratch_;  // reused by ShowSelected
  bool wasHeld_ = false;
  double nextShotAt_ = 0;        // game time
  double fireBlockedUntil_ = 0;  // game time
  float recoilPitch_ = 0;
};

}  // namespace framework
