#include "game/autoplay/turret.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/transform.h"
#include "framework/camera.h"
#include "framework/input.h"
#include "framework/inventory.h"

namespace game {
namespace {

using engine::Object;

constexpr std::string_view kTargetTags[] = {"Enemy", "Crate"};

bool InHierarchyOf(const Object& o, const Object& root) {
  return o.transform().IsChildOf(root.transform());
}

// Whether the segment from the eye reaches the target's point with nothing else in between.
bool InSight(engine::PhysicsScene& physics, glm::vec3 eye, glm::vec3 point, const Object& target,
             const engine::Collider* ignore) {
  engine::PhysicsHit hit;
  if (!physics.Linecast(eye, point, engine::Physics::DefaultRaycastLayers(), hit, ignore)) return true;
  const Object* struck = hit.object();
  return struck && InHierarchyOf(*struck, target);
}

// Degrees in (-180, 180].
float Wrap(float degrees) {
  degrees = std::fmod(degrees, 360.f);
  if (degrees > 180.f) degrees -= 360.f;
  if (degrees <= -180.f) degrees += 360.f;
  return degrees;
}

}  // namespace

bool TargetAimPoint(const Object& target, glm::vec3& out, std::vector<engine::Collider*>& colliders) {
  colliders.clear();
  target.GetComponentsInChildren(colliders);
  for (const engine::Collider* c : colliders) {
    if (!c->enabled() || c->isTrigger) continue;
    out = c->transform().TransformPoint(c->center);
    return true;
  }
  return false;
}

TargetInSight NearestTargetInSight(engine::World& world, glm::vec3 eye, const engine::Collider* ignore,
                                   TargetSearch& search) {
  TargetInSight nearest;
  engine::PhysicsScene* physics = engine::PhysicsScene::Find(world);
  if (!physics) return nearest;
  float nearestDistance = 0.f;
  for (std::string_view tag : kTargetTags) {
    search.found.clear();
    world.FindObjectsWithTag(tag, search.found);
    for (Object* candidate : search.found) {
      glm::vec3 point;
      if (!TargetAimPoint(*candidate, point, search.colliders)) continue;
      const float distance = glm::distance(eye, point);
      if (nearest.object && distance >= nearestDistance) continue;
      if (!InSight(*physics, eye, point, *candidate, ignore)) continue;
      nearest = {candidate, point};
      nearestDistance = distance;
    }
  }
  return nearest;
}

Turret::Turret(engine::World& world, TurretDef def) : world_(world), def_(def) {}

bool Turret::FindPlayer() {
  if (player_ && look_ && handler_) return true;
  Object* player = world_.FindWithTag("Player");
  if (!player) return false;
  player_ = player->ref();
  if (auto* look = player->GetComponent<framework::TouchLookControl>())
    look_ = engine::Ref<framework::TouchLookControl>(*look);
  if (auto* mobile = player->GetComponent<framework::MobileInput>())
    mobile_ = engine::Ref<framework::MobileInput>(*mobile);
  if (auto* handler = player->GetComponentInChildren<framework::WeaponHandler>())
    handler_ = engine::Ref<framework::WeaponHandler>(*handler);
  if (auto* body = player->GetComponent<engine::Collider>()) body_ = engine::Ref<engine::Collider>(*body);
  return look_ && handler_;
}

void Turret::BeforeStep(float dt) {
  if (!FindPlayer()) return;
  KeepAmmunition();
  const engine::Object* pivot = look_->cameraPivot.get();
  const glm::vec3 eye = pivot ? pivot->transform().position() : player_->transform().position();
  const TargetInSight target = NearestTargetInSight(world_, eye, body_.get(), search_);
  target_ = target.object ? target.object->ref() : engine::Ref<Object>();
  if (!target.object) {
    Trigger(false);
    return;
  }
  const glm::vec3 point = target.aimPoint;
  Aim(eye, point, dt);
  const glm::vec3 facing = pivot ? pivot->transform().forward() : player_->transform().forward();
  const float off =
      glm::degrees(std::acos(std::clamp(glm::dot(facing, glm::normalize(point - eye)), -1.f, 1.f)));
  // A person fires while the sights, lifted by the recoil so far, are on the target, and lets the
  // gun settle in between: bursts that are shorter the farther and smaller the target is.
  const float targetDegrees =
      glm::degrees(std::atan(def_.targetRadius / std::max(glm::distance(eye, point), 0.1f)));
  const float allowed = std::clamp(targetDegrees, def_.minOnTargetDegrees, def_.onTargetDegrees);
  Trigger(off + handler_->recoilPitch() <= allowed);
}

// Drags the look toward the point. The drag goes through the mobile input's smoothing, which keeps
// delivering part of earlier drags; the drag asked for now is what makes this frame's smoothed drag
// plus its tail come to the remaining turn, capped so that this frame turns no more than a person can.
void Turret::Aim(const glm::vec3& eye, const glm::vec3& point, float dt) {
  const glm::vec3 to = glm::normalize(point - eye);
  const glm::vec3 forward = player_->transform().forward();
  const float yawError =
      Wrap(glm::degrees(std::atan2(to.x, to.z)) - glm::degrees(std::atan2(forward.x, forward.z)));
  const float pitchError = -glm::degrees(std::asin(std::clamp(to.y, -1.f, 1.f))) - look_->pitch();
  const glm::vec2 sensitivity = look_->rotationSensitivity;
  if (std::abs(sensitivity.x) < 1e-6f || std::abs(sensitivity.y) < 1e-6f) return;

  const framework::MobileInput* mobile = mobile_.get();
  const float w = mobile ? std::clamp(mobile->lookSmoothingWeight, 0.f, 0.95f) : 0.f;
  // This frame's turn (degrees), so that it and the smoothing's tail add up to the error.
  glm::vec2 turn = glm::vec2(yawError, pitchError) * (1.f - w);
  const float most = def_.maxTurnDegreesPerSecond * dt;
  const float length = glm::length(turn);
  if (length > most) turn *= most / length;
  // Turn → smoothed drag in pixels (look-up is a positive y drag), then the raw drag that yields it.
  const glm::vec2 smoothed(turn.x / sensitivity.x, -turn.y / sensitivity.y);
  const glm::vec2 previous = mobile ? mobile->SmoothedLook() : glm::vec2(0.f);
  const glm::vec2 drag = (smoothed - previous * w) / (1.f - w);
  world_.Service<framework::InputService>().frame.lookDelta += drag;
}

// Automatic guns fire while held; the others need a fresh press, so the trigger is let go every
// other step.
void Turret::Trigger(bool onTarget) {
  const framework::Weapon* gun = handler_->CurrentWeapon();
  const bool automatic = gun && gun->def.automatic;
  const bool hold = onTarget && (automatic || !heldLastStep_);
  world_.Service<framework::InputService>().frame.fireHeld = hold;
  heldLastStep_ = hold;
}

void Turret::KeepAmmunition() {
  framework::PlayerInventory* inventory = handler_->inventory.get();
  framework::WeaponItem* item = inventory ? inventory->Selected() : nullptr;
  if (!item) return;
  if (inventory->AmmoCount(item->ammo) < item->magazine) inventory->AddAmmo(item->ammo, item->magazine);
  if (item->loaded == 0 && !handler_->IsReloading())
    world_.Service<framework::InputService>().frame.reloadPressed = true;
}

}  // namespace game
