#include "framework/character_body.h"

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/scene_colliders.h"
#include "framework/input.h"
#include "framework/look.h"
#include "framework/moving_platform.h"

namespace framework {

void CharacterBody::Move(const glm::vec3& displacement) {
  engine::PhysicsScene& scene = engine::PhysicsScene::Of(world());
  engine::CapsuleSize size{radius, height};
  glm::vec3 centre = transform().position() + glm::vec3(0.f, height * 0.5f, 0.f);
  glm::vec3 moved = scene.physics().MoveCapsule(size, centre, displacement, collideMask);
  // Blocked while going down: standing on something.
  bool blockedDown = displacement.y < 0.f && moved.y - centre.y > displacement.y + 1e-4f;
  if (blockedDown) {
    grounded_ = true;
    velocity_.y = 0.f;
  } else if (displacement.y < 0.f) {
    grounded_ = false;
  }
  transform().SetPosition(moved - glm::vec3(0.f, height * 0.5f, 0.f));
}

glm::vec3 CharacterBody::PlatformCarry() const {
  if (!grounded_) return glm::vec3(0.f);
  engine::PhysicsHit hit;
  glm::vec3 feet = transform().position() + glm::vec3(0.f, 0.05f, 0.f);
  if (!engine::PhysicsScene::Of(world()).Raycast(feet, {0, -1, 0}, 0.3f, collideMask, hit)) return glm::vec3(0.f);
  auto* platform = hit.object()->GetComponent<MovingPlatform>();
  return platform ? platform->FrameDelta() : glm::vec3(0.f);
}

void CharacterBody::OnUpdate() {
  float dt = engine::Time::deltaTime();
  if (dt <= 0.f) return;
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
  velocity_.y -= gravity * dt;
  glm::vec3 carry = PlatformCarry();
  Move(glm::vec3(velocity_.x * dt, 0.f, velocity_.z * dt) + carry);
  Move(glm::vec3(0.f, velocity_.y * dt, 0.f));
}

}  // namespace framework
