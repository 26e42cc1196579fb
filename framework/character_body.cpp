/*
 * Moves a capsule by sweeps through the physics scene; the object's position is at the feet, while
 * a sweep works on the capsule's centre, half a height above. An update first follows the
 * platform, then turns input and gravity into a horizontal and a vertical move, and last looks for
 * a platform underfoot. The late update follows that platform again; both passes share its last
 * seen position, so neither carries the body twice for the same motion.
 */
#include "framework/character_body.h"

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/scene_colliders.h"
#include "framework/input.h"
#include "framework/look.h"
#include "framework/moving_platform.h"

namespace framework {

glm::vec3 CharacterBody::Sweep(const glm::vec3& centre, const glm::vec3& displacement) const {
  engine::CapsuleSize size{radius, height};
  return engine::PhysicsScene::Of(world()).physics().MoveCapsule(size, centre, displacement, collideMask);
}

void CharacterBody::Move(const glm::vec3& displacement) {
  glm::vec3 centre = transform().position() + glm::vec3(0.f, height * 0.5f, 0.f);
  glm::vec3 moved = Sweep(centre, displacement);
  // Blocked while going down: standing on something.
  bool blockedDown = displacement.y < 0.f && moved.y - centre.y > displacement.y + 1e-4f;
  // Asked to drop 0.1 and stopped after 0.04, the body has landed. Clearing the fall speed keeps
  // it from building up while standing.
  if (blockedDown) {
    grounded_ = true;
    velocity_.y = 0.f;
  } else if (displacement.y < 0.f) {
    grounded_ = false;
  }
  transform().SetPosition(moved - glm::vec3(0.f, height * 0.5f, 0.f));
}

MovingPlatform* CharacterBody::PlatformBelow() const {
  if (!grounded_) return nullptr;
  engine::PhysicsHit hit;
  // Starting 0.05 above the feet, the ray of 0.3 reaches 0.25 below them.
  glm::vec3 feet = transform().position() + glm::vec3(0.f, 0.05f, 0.f);
  if (!engine::PhysicsScene::Of(world()).Raycast(feet, {0, -1, 0}, 0.3f, collideMask, hit)) return nullptr;
  return hit.object()->GetComponent<MovingPlatform>();
}

void CharacterBody::RidePlatform() {
  MovingPlatform* platform = platform_.get();
  if (!platform) return;
  glm::vec3 at = platform->transform().position();
  glm::vec3 carry = at - platformAt_;
  platformAt_ = at;
  if (carry == glm::vec3(0.f)) return;
  // Colliding, but not a step of the body's own: it neither lands nor leaves the ground by it.
  glm::vec3 centre = transform().position() + glm::vec3(0.f, height * 0.5f, 0.f);
  transform().SetPosition(Sweep(centre, carry) - glm::vec3(0.f, height * 0.5f, 0.f));
}

void CharacterBody::OnUpdate() {
  float dt = engine::Time::deltaTime();
  if (dt <= 0.f) return;
  RidePlatform();  // what the platform did before this update, or after the last one
  const InputFrame& input = Input::Current();
  glm::vec3 walk(0.f);
  if (TouchArea::Allows(TouchArea::Kind::Move)) {
    glm::vec3 forward = transform().forward(), right = transform().right();
    forward.y = right.y = 0.f;
    if (glm::dot(forward, forward) > 0.f) forward = glm::normalize(forward);
    if (glm::dot(right, right) > 0.f) right = glm::normalize(right);
    walk = (right * input.move.x + forward * input.move.y) * walkSpeed;
    if (grounded_ && input.jumpPressed) velocity_.y = jumpSpeed;
  }
  velocity_.x = walk.x;
  velocity_.z = walk.z;
  // Applied on the ground too: the small downward move each update is what keeps the body
  // grounded.
  velocity_.y -= gravity * dt;
  Move(glm::vec3(velocity_.x * dt, 0.f, velocity_.z * dt));
  Move(glm::vec3(0.f, velocity_.y * dt, 0.f));
  MovingPlatform* below = PlatformBelow();
  // A newly met platform only has its position recorded, so its earlier motion is not added to the
  // body.
  if (below != platform_.get()) {
    platform_ = engine::Ref<MovingPlatform>(below);
    if (below) platformAt_ = below->transform().position();
  }
}

void CharacterBody::OnLateUpdate() {
  if (engine::Time::deltaTime() <= 0.f) return;
  RidePlatform();
}

}  // namespace framework
