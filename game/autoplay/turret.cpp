/*
 * Runs an automated shooter that works only through the look, fire and reload inputs plus direct
 * ammunition refills. Each step finds the player's parts, tops up rounds, picks the nearest
 * visible target, queues a look drag toward it and then decides whether to hold the trigger. The
 * search helpers are free functions that share caller-owned buffers, while the trigger state
 * carries over from step to step.
 */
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
#include "game/autoplay/look_drag.h"

namespace game {
namespace {

using engine::Object;

constexpr std::string_view kTargetTags[] = {"Enemy", "Crate"};

bool InHierarchyOf(const Object& o, const Object& root) {
  return o.transform().IsChildOf(root.transform());
}

}  // namespace

bool ClearLineTo(engine::PhysicsScene& physics, glm::vec3 eye, glm::vec3 point, const Object& target,
                 const engine::Collider* ignore) {
  engine::PhysicsHit hit;
  // No hit at all counts as clear. Otherwise the first thing struck must belong to the target, so
  // its own outer parts do not hide it.
  if (!physics.Linecast(eye, point, engine::Physics::DefaultRaycastLayers(), hit, ignore)) return true;
  const Object* struck = hit.object();
  return struck && InHierarchyOf(*struck, target);
}

// Takes the first usable collider in the order the lookup returns them; `out` is left untouched
// when the result is false.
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
      // The distance test comes first to spare a cast for candidates that cannot win. On a tie the
      // earlier one stays, so an enemy beats a crate at equal distance.
      if (nearest.object && distance >= nearestDistance) continue;
      if (!ClearLineTo(*physics, eye, point, *candidate, ignore)) continue;
      nearest = {candidate, point};
      nearestDistance = distance;
    }
  }
  return nearest;
}

Turret::Turret(engine::World& world, TurretDef def) : world_(world), def_(def) {}

bool Turret::FindPlayer() {
  return parts_.Find(world_);
}

void Turret::BeforeStep(float dt) {
  if (!FindPlayer()) return;
  // Runs before the search, so the gun is refilled and reloaded even with nothing in sight.
  KeepAmmunition();
  const engine::Object* pivot = parts_.look->cameraPivot.get();
  const glm::vec3 eye = pivot ? pivot->transform().position() : parts_.player->transform().position();
  const TargetInSight target = NearestTargetInSight(world_, eye, parts_.body.get(), search_);
  target_ = target.object ? target.object->ref() : engine::Ref<Object>();
  if (!target.object) {
    // Also clears the held state, so a single-shot gun can fire on the first step a new target is
    // lined up.
    Trigger(false);
    return;
  }
  const glm::vec3 point = target.aimPoint;
  Aim(eye, point, dt);
  // Aim only queued a drag, so this is still the facing before that turn is applied.
  const glm::vec3 facing = pivot ? pivot->transform().forward() : parts_.player->transform().forward();
  const float off = DegreesOff(facing, eye, point);
  // A person fires while the sights, lifted by the recoil so far, are on the target, and lets the
  // gun settle in between: bursts that are shorter the farther and smaller the target is.
  const float targetDegrees =
      glm::degrees(std::atan(def_.targetRadius / std::max(glm::distance(eye, point), 0.1f)));
  // With the default limits and radius 0.3, a target at 5 m spans about 3.4 degrees and is cut to
  // 2, one at 20 m allows about 0.86, and one at 60 m is raised from 0.29 to 0.5.
  const float allowed = std::clamp(targetDegrees, def_.minOnTargetDegrees, def_.onTargetDegrees);
  // Recoil uses up the allowance: at 0.86 allowed, 0.5 off with 0.3 recoil fires, while 0.5 off
  // with 0.5 recoil waits.
  Trigger(off + parts_.handler->recoilPitch() <= allowed);
}

void Turret::Aim(const glm::vec3& eye, const glm::vec3& point, float dt) {
  DragLookToward(world_, *parts_.player, *parts_.look, parts_.mobile.get(), point - eye,
                 def_.maxTurnDegreesPerSecond, dt);
}

// Automatic guns fire while held; the others need a fresh press, so the trigger is let go every
// other step.
void Turret::Trigger(bool onTarget) {
  const framework::Weapon* gun = parts_.handler->CurrentWeapon();
  const bool automatic = gun && gun->def.automatic;
  // For a gun that is not automatic, staying on target gives held, released, held on successive
  // steps.
  const bool hold = onTarget && (automatic || !heldLastStep_);
  world_.Service<framework::InputService>().frame.fireHeld = hold;
  heldLastStep_ = hold;
}

void Turret::KeepAmmunition() {
  framework::PlayerInventory* inventory = parts_.handler->inventory.get();
  framework::WeaponItem* item = inventory ? inventory->Selected() : nullptr;
  if (!item) return;
  // Tops up whenever the spare rounds fall below one magazine: with 12 spare and a magazine of 30,
  // it adds 30.
  if (inventory->AmmoCount(item->ammo) < item->magazine) inventory->AddAmmo(item->ammo, item->magazine);
  // Asks only while no reload is running, so the request is not repeated during one.
  if (item->loaded == 0 && !parts_.handler->IsReloading())
    world_.Service<framework::InputService>().frame.reloadPressed = true;
}

}  // namespace game
