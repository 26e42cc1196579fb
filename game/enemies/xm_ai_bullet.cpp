/*
 * Flies a projectile by casting ahead of each step and moving only when the cast finds nothing.
 * TravelStep fills `hit`, which the impact effect, the aid feed and SendDamage then read in the
 * same frame. Removal comes from a hit or from the lifetime routine started on enable.
 */
#include "game/enemies/xm_ai_bullet.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "framework/player_damage_handler.h"
#include "game/aids/aid_feed.h"
#include "game/enemies/xm_damage_handler.h"
#include "game/enemies/xm_damage_transfer.h"
#include "game/state/xm_utility.h"

namespace game {
namespace {

constexpr float kHeadShotDamage = 1000.f;

// The player's collider counts too where the player's own health sits beside it: there "Damage"
// reaches the framework's handler directly and no forwarder is needed (see RelayPlayerDamage).
bool TakesDamage(const engine::Object& o) {
  return o.GetComponent<XM_DamageHandler>() || o.GetComponent<XM_DamageTransfer>() ||
         o.GetComponent<framework::PlayerDamageHandler>();
}

// A normal shorter than 1e-6 gives the identity, since normalising a zero vector yields NaN. The
// up hint must not be parallel to the direction: for a floor, normal (0, 1, 0), it switches from Y
// to Z.
glm::quat FacingAlong(glm::vec3 normal) {
  if (glm::dot(normal, normal) < 1e-12f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  normal = glm::normalize(normal);
  const glm::vec3 hint = std::abs(normal.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(normal, hint);
}

}  // namespace

void XM_AIBullet::OnEnable() {
  myTransform = &transform();
  TravelStep();
  static const engine::Name kSetTimeToDestroy("SetTimeToDestroy");
  if (object().activeInHierarchy()) StartRoutine(kSetTimeToDestroy, SetTimeToDestroy());
}

void XM_AIBullet::TravelStep() {
  if (!canMove) return;
  // At speed 1000 and a 0.02 s frame the step is 20 units; without the cast, thinner obstacles
  // could be jumped over.
  const float step = speed * engine::Time::deltaTime();
  const glm::vec3 from = myTransform->position(), along = myTransform->forward();
  hit = {};
  if (!engine::PhysicsScene::Of(world()).Raycast(from, along, step, layerMask, hit)) {
    myTransform->Translate(along * step);
    return;
  }
  myTransform->SetPositionAndRotation(hit.point, FacingAlong(hit.normal));
  const framework::SurfaceManager* surfaces = framework::SurfaceManager::Current();
  if (surfaces && ImpactEvent) surfaces->SpawnFrom(hit, *ImpactEvent);
  if (engine::Object* target = hit.object()) AidFeed::Of(world()).NoteStrike(*target, from, hit.point);
  SendDamage();
  XM_Utility::Destroy(&object());
}

void XM_AIBullet::SendDamage() {
  static const engine::Name kHead("Head");
  static const engine::Name kDamage("Damage"), kHeadShot("HeadShot");
  engine::Object* target = hit.object();
  if (!target || !TakesDamage(*target)) return;
  // A head gets both messages, this one first. With damage 20 an XM_DamageHandler loses 15 to 24
  // points, then 1000 more if still alive; once dead it ignores the second.
  world().SendMessage(*target, kDamage, damage);
  // The head's extra is this hit's alone; the next life of this copy hits for `damage` again.
  if (target->CompareTag(kHead)) world().SendMessage(*target, kHeadShot, kHeadShotDamage);
}

engine::Routine XM_AIBullet::SetTimeToDestroy() {
  static const engine::Name kSetTimeToDestroy("SetTimeToDestroy");
  if (!object().activeInHierarchy()) {
    StopRoutine(kSetTimeToDestroy);
    co_return;
  }
  co_await engine::WaitForSeconds(maxLifeTime);
  // A hit may have put the object away during the wait.
  if (object().activeInHierarchy()) XM_Utility::Destroy(&object());
}

}  // namespace game
