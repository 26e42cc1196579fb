#pragma once
// The player's body: a capsule that walks on the arena from the Input service's move axes (in its
// own facing), falls, jumps, collides through kinematic capsule sweeps that slide along what they
// hit, and rides moving platforms it stands on. Units: metres, seconds of game time.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/layers.h"

namespace framework {

class MovingPlatform;

class CharacterBody : public engine::Component {
 public:
  float radius = 0.4f;
  float height = 1.8f;  // total, feet at the object's position
  float walkSpeed = 5.f;
  float jumpSpeed = 4.5f;
  float gravity = 9.8f;
  engine::LayerMaskBits collideMask = 1u;  // what the body cannot walk through ("Default")

  bool isGrounded() const { return grounded_; }
  glm::vec3 velocity() const { return velocity_; }
  // Moves the body by a world offset now, colliding (for tests and scripted moves).
  void Move(const glm::vec3& displacement);
  // Drops the speed it fell or jumped with, for a body just put somewhere else.
  void Halt() { velocity_ = glm::vec3(0.f); }

 protected:
  void OnUpdate() override;
  // Carries the body by what its platform moved after this frame's update, so that it ends every
  // frame standing on it whichever of the two updated first.
  void OnLateUpdate() override;

 private:
  glm::vec3 Sweep(const glm::vec3& centre, const glm::vec3& displacement) const;
  // Moves the body with the platform it stands on by as far as the platform went since last time.
  void RidePlatform();
  // The moving platform under the feet, if the body stands on one.
  MovingPlatform* PlatformBelow() const;
  glm::vec3 velocity_{0.f};
  bool grounded_ = false;
  engine::Ref<MovingPlatform> platform_;  // what the body stands on
  glm::vec3 platformAt_{0.f};             // where that platform was when the body last followed it
};

}  // namespace framework
