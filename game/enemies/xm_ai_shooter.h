#pragma once
// XM_AIShooter: an enemy's ranged attack. Told to fire (by the attack animation through TryFire_b,
// or by XM_SpiderFire through Fire), it plays the fire sound, spawns its projectiles from the pool at
// the spawn point with a random spread and flashes its muzzle effect. It never fires by itself, and
// what a projectile does after it leaves the spawn point is XM_AIBullet's. A projectile is made
// under the spawn point and, once aimed, set free of it: it never moves with its enemy.
#include <string>
#include <string_view>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"

namespace game {

class SoundManager;

class XM_AIShooter : public engine::Component {
 public:
  const engine::Prefab* ProjectilePrefab = nullptr;
  float ProjectileFiringRate = 0.3f;  // seconds between shots fired through TryFire_b
  float ProjectileCount = 1.f;        // a fraction counts as the next whole projectile
  float ProjectileSpread = 0.f;       // degrees, the largest sideways deviation
  bool ProjectileSourceIsRoot = true;
  double m_NextAllowedFireTime = 0.0;  // game time
  engine::Ref<engine::Object> m_ProjectileSpawnPoint;
  const engine::Prefab* MuzzleFlashPrefab = nullptr;
  float MuzzleFlashFadeSpeed = 0.075f;
  engine::Ref<engine::Object> m_MuzzlePoint;
  engine::ClipRef FireSound;

  bool IsCanFire_b() const;
  // Fires if the rate allows; returns whether it fired. The skeleton's attack clip calls it.
  bool TryFire_b();
  // Fires at once, whatever the time (XM_SpiderFire). Not a named message: the spider's clip event
  // "Fire" is XM_SpiderFire's alone, so one event makes one shot.
  void Fire();

  // The spawn point, first turned to the shooter's rotation; nullptr without one.
  engine::Transform* ProjectileSpawnPoint();
  // The muzzle effect, made on first use under the muzzle point; nullptr when it cannot be made.
  engine::Object* MuzzleFlash();
  // The sound manager on the object tagged "XM_SoundManager", looked up once; nullptr without one.
  SoundManager* XM_SoundManager();

  ENGINE_MESSAGES(ENGINE_MESSAGE(XM_AIShooter, TryFire_b))

 protected:
  void OnCreate() override;
  void OnEnable() override;
  // Logs where the next shot's projectiles would start and fly (a debug aid; nothing calls it).
  void DrawProjectileDebugInfo(int projectileIndex);

 private:
  void FireProjectile(engine::Transform& spawnPoint);
  void ShowMuzzleFlash();
  // The muzzle effect's name, made ahead (on every spawn, when the shooter's name changed) so that
  // a first shot in the middle of a fight formats nothing.
  void PrepareMuzzleFlashName();
  // One warning per shooter and fault: an attack clip fires many times a minute.
  void WarnOnce(bool& warned, std::string_view what);

  engine::Ref<engine::Object> m_MuzzleFlash;
  engine::Ref<SoundManager> xm_SoundManager;
  std::string muzzleFlashName_;  // handed to the effect when it is made
  bool warnedNoSpawnPoint_ = false;
  bool warnedNoProjectile_ = false;
  bool warnedNoMuzzlePoint_ = false;
};

}  // namespace game
