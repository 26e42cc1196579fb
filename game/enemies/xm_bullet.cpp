/*
 * Resolves a shot with one cast instead of flight. Enabling starts a routine that waits for the
 * end of the frame, then TryHit casts and keeps the result in myHit. On a hit, DoHit places the
 * effect and sends the damage from that result. Hit or miss, DestroyOnNextFrame removes the
 * bullet.
 */
#include "game/enemies/xm_bullet.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/aids/aid_feed.h"
#include "game/enemies/xm_damage_handler.h"
#include "game/enemies/xm_damage_transfer.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_utility.h"

namespace game {
namespace {

constexpr float kHeadShotDamage = 1000.f;

bool TakesDamage(const engine::Object& o) {
  return o.GetComponent<XM_DamageHandler>() || o.GetComponent<XM_DamageTransfer>();
}

glm::quat FacingAlong(glm::vec3 normal) {
  if (glm::dot(normal, normal) < 1e-12f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  normal = glm::normalize(normal);
  const glm::vec3 hint = std::abs(normal.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(normal, hint);
}

}  // namespace

engine::LayerMaskBits XM_Bullet::DefaultLayerMask() {
  engine::LayerMaskBits mask = engine::Physics::DefaultRaycastLayers();
  // An unknown layer name gives a negative index and is skipped, as it has no bit to clear.
  for (std::string_view own : {"Player", "Projectile"})
    if (int layer = engine::Layers::NameToLayer(own); layer >= 0) mask &= ~engine::Layers::Bit(layer);
  return mask;
}

void XM_Bullet::OnEnable() {
  StartRoutine(TryHitOnEndOfFrame());
}

engine::Routine XM_Bullet::TryHitOnEndOfFrame() {
  co_await engine::WaitForEndOfFrame();
  // Only a miss schedules the removal here, because DoHit does so for a hit; an override of TryHit
  // that returns true must see to its own.
  if (!TryHit()) StartRoutine(DestroyOnNextFrame());
}

bool XM_Bullet::TryHit() {
  myRay = {transform().position(), transform().forward()};
  engine::PhysicsScene& physics = engine::PhysicsScene::Of(world());
  myHit = {};
  // Both casts cover the same stretch: Linecast takes an end point, Raycast a direction and a
  // length. From z = 0 along +Z with Range 100, both end at z = 100.
  const bool hit =
      hitScanType == HitScanType::Lincast
          ? physics.Linecast(myRay.origin, myRay.origin + myRay.direction * Range, LayerMask, myHit)
          : physics.Raycast(myRay.origin, myRay.direction, Range, LayerMask, myHit);
  if (!hit) return false;
  DoHit();
  return true;
}

void XM_Bullet::DoHit() {
  TrySpawnFX();
  TryDamage();
  StartRoutine(DestroyOnNextFrame());
}

void XM_Bullet::TrySpawnFX() {
  transform().SetPositionAndRotation(myHit.point, FacingAlong(myHit.normal));
  const framework::SurfaceManager* surfaces = framework::SurfaceManager::Current();
  if (surfaces && ImpactEvent) surfaces->SpawnFrom(myHit, *ImpactEvent);
}

void XM_Bullet::TryDamage() {
  static const engine::Name kHead("Head");
  static const engine::Name kDamage("Damage"), kHeadShot("HeadShot");
  engine::Object* target = myHit.object();
  if (!target) return;
  // One message goes out per shot, HeadShot replacing Damage on a head. An XM_DamageHandler
  // subtracts a head shot exactly, without the random spread of Damage.
  engine::Name message = kDamage;
  if (myHit.collider->object().CompareTag(kHead)) {
    damage = kHeadShotDamage;
    message = kHeadShot;
  }
  // Scenery is sent the message too, but only targets that can take damage count as hits.
  if (TakesDamage(*target)) {
    ++CombatTally::Of(world()).hits;
    AidFeed::Of(world()).NoteShotHit(*target, message == kHeadShot, myHit.point);
  }
  world().SendMessage(*target, message, damage);
}

engine::Routine XM_Bullet::DestroyOnNextFrame() {
  co_await engine::NextFrame();
  XM_Utility::Destroy(&object());
}

}  // namespace game
