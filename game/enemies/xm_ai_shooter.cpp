#include "game/enemies/xm_ai_shooter.h"

#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/audio/sound_manager.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_utility.h"

namespace game {

void XM_AIShooter::OnCreate() {
  // The first TryFire_b may fire at once.
  m_NextAllowedFireTime = engine::Time::time();
}

void XM_AIShooter::OnEnable() {
  PrepareMuzzleFlashName();
}

void XM_AIShooter::PrepareMuzzleFlashName() {
  static constexpr std::string_view kSuffix = "MuzzleFlash";
  const std::string& own = object().name();
  const std::string_view made = muzzleFlashName_;
  if (made.size() == own.size() + kSuffix.size() && made.starts_with(own) && made.ends_with(kSuffix)) return;
  muzzleFlashName_.assign(own).append(kSuffix);
}

bool XM_AIShooter::IsCanFire_b() const {
  return engine::Time::time() >= m_NextAllowedFireTime;
}

bool XM_AIShooter::TryFire_b() {
  if (engine::Time::time() < m_NextAllowedFireTime) return false;
  Fire();
  return true;
}

void XM_AIShooter::Fire() {
  m_NextAllowedFireTime = engine::Time::time() + ProjectileFiringRate;
  if (SoundManager* sounds = XM_SoundManager()) sounds->Play3DSound(&transform(), FireSound, 1.f, 0.f);
  engine::Transform* spawnPoint = ProjectileSpawnPoint();
  if (!spawnPoint) {
    WarnOnce(warnedNoSpawnPoint_, "no projectile spawn point is set; its shots fire no projectile");
  } else if (!ProjectilePrefab) {
    WarnOnce(warnedNoProjectile_, "no projectile template is set; its shots fire no projectile");
  } else {
    // A fraction counts as one more projectile: 1.5 fires two, 0 none.
    for (int i = 0; float(i) < ProjectileCount; ++i) FireProjectile(*spawnPoint);
  }
  ShowMuzzleFlash();
}

void XM_AIShooter::FireProjectile(engine::Transform& spawnPoint) {
  static const engine::Name kSetSource("SetSource");
  // The projectile's enable runs inside this call, before it is aimed.
  engine::Object* projectile =
      XM_Utility::Instantiate(ProjectilePrefab, spawnPoint.position(), spawnPoint.rotation(), &spawnPoint);
  if (!projectile) return;
  ++CombatTally::Of(world()).projectilesFired;
  engine::Transform* parent = projectile->transform().parent();
  world().SendMessage(*projectile, kSetSource, parent ? parent->parent() : nullptr);
  // A random roll, then a turn sideways by up to the spread: the projectile leaves within a cone.
  engine::Transform& t = projectile->transform();
  t.Rotate({0.f, 0.f, float(engine::Random::Range(0, 360))});
  t.Rotate({0.f, engine::Random::Range(-ProjectileSpread, ProjectileSpread), 0.f});
  // Once aimed it flies on its own: left under the spawn point, every turn and step of the enemy
  // would drag it along, and an enemy parked by the pool would park it too, to fly out again with
  // the enemy's next life.
  t.SetParent(nullptr, true);
}

engine::Transform* XM_AIShooter::ProjectileSpawnPoint() {
  engine::Object* point = m_ProjectileSpawnPoint.get();
  if (!point) return nullptr;
  point->transform().SetRotation(transform().rotation());
  return &point->transform();
}

engine::Object* XM_AIShooter::MuzzleFlash() {
  if (engine::Object* flash = m_MuzzleFlash.get()) return flash;
  if (!MuzzleFlashPrefab || !m_ProjectileSpawnPoint) return nullptr;
  engine::Object* muzzlePoint = m_MuzzlePoint.get();
  if (!muzzlePoint) {
    WarnOnce(warnedNoMuzzlePoint_, "no muzzle point is set; its shots show no muzzle effect");
    return nullptr;
  }
  engine::Object* flash = XM_Utility::Instantiate(MuzzleFlashPrefab, muzzlePoint->transform().position(),
                                                  glm::quat(1.f, 0.f, 0.f, 0.f), &muzzlePoint->transform());
  if (!flash) return nullptr;
  PrepareMuzzleFlashName();
  flash->SetName(std::move(muzzleFlashName_));
  m_MuzzleFlash = flash->ref();
  return flash;
}

void XM_AIShooter::ShowMuzzleFlash() {
  static const engine::Name kShoot("Shoot");
  engine::Object* flash = MuzzleFlash();
  if (!flash) return;
  // The flash was made under the muzzle point, which is there whenever the flash is.
  if (engine::Object* muzzlePoint = m_MuzzlePoint.get())
    flash->transform().SetPositionAndRotation(muzzlePoint->transform().position(),
                                              muzzlePoint->transform().rotation());
  world().SendMessage(*flash, kShoot);
}

SoundManager* XM_AIShooter::XM_SoundManager() {
  if (SoundManager* cached = xm_SoundManager.get()) return cached;
  engine::Object* host = world().FindWithTag(kSoundManagerTag);
  SoundManager* found = host ? host->GetComponent<SoundManager>() : nullptr;
  xm_SoundManager = engine::Ref<SoundManager>(found);
  return found;
}

void XM_AIShooter::DrawProjectileDebugInfo(int projectileIndex) {
  engine::Object* point = m_ProjectileSpawnPoint.get();
  if (!point) return;
  const glm::vec3 from = point->transform().position(), along = point->transform().forward();
  engine::Log::Infof("{} projectile {}: from ({:.2f}, {:.2f}, {:.2f}) along ({:.2f}, {:.2f}, {:.2f})",
                     object().name(), projectileIndex, from.x, from.y, from.z, along.x, along.y, along.z);
}

void XM_AIShooter::WarnOnce(bool& warned, std::string_view what) {
  if (warned) return;
  warned = true;
  engine::Log::Warningf("XM_AIShooter on '{}': {}", object().name(), what);
}

}  // namespace game
