#pragma once
// The turret player: it stays on its spawn point, picks the nearest damageable thing it can see
// (an object tagged "Enemy" or "Crate" with an enabled collider, reached by a segment cast from the
// eye that nothing else blocks), turns toward it through the look input as a person's mouse would,
// never faster than a person turns, and pulls the trigger of the drawn gun while on target. Its spare
// rounds never run out: it refills them and reloads an empty magazine.
//
// It feeds the world's Input service between steps, the way a person's input arrives before a frame;
// call BeforeStep before each World::Step. It owns nothing of the world and must not outlive it.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/look.h"
#include "framework/weapon_handler.h"
#include "game/autoplay/player_parts.h"

namespace game {

struct TurretDef {
  float maxTurnDegreesPerSecond = 360.f;  // a person's fastest turn; yaw and pitch together
  float onTargetDegrees = 2.f;            // the trigger is pulled while the aim is this close (degrees)
  float minOnTargetDegrees = 0.5f;        // ... or, for far targets, no closer than this
  float targetRadius = 0.3f;              // metres a target's body spans round its aim point
};

// Buffers a target search reuses, so that a step allocates nothing once they have grown.
struct TargetSearch {
  std::vector<engine::Object*> found;
  std::vector<engine::Collider*> colliders;
};

struct TargetInSight {
  engine::Object* object = nullptr;  // none in sight
  glm::vec3 aimPoint{0.f};           // the centre of its first enabled solid collider
};

// The nearest object tagged "Enemy" or "Crate" whose aim point the segment from `eye` reaches
// unblocked (`ignore`, the player's own body, does not block).
TargetInSight NearestTargetInSight(engine::World& world, glm::vec3 eye, const engine::Collider* ignore,
                                   TargetSearch& search);
// Whether the segment from `eye` reaches `point` on `target` with nothing else in between (`ignore`
// does not block).
bool ClearLineTo(engine::PhysicsScene& physics, glm::vec3 eye, glm::vec3 point, const engine::Object& target,
                 const engine::Collider* ignore);
// The point a target is aimed at, or none when it has no enabled solid collider.
bool TargetAimPoint(const engine::Object& target, glm::vec3& out, std::vector<engine::Collider*>& colliders);

class Turret {
 public:
  explicit Turret(engine::World& world, TurretDef def = {});

  // Looks for the player (tagged "Player") and, once found, aims, fires and refills for the next
  // step of `dt` seconds.
  void BeforeStep(float dt);

  engine::Object* target() const { return target_.get(); }

 private:
  bool FindPlayer();
  void Aim(const glm::vec3& eye, const glm::vec3& point, float dt);
  void Trigger(bool onTarget);
  void KeepAmmunition();

  engine::World& world_;
  TurretDef def_;
  PlayerParts parts_;
  engine::Ref<engine::Object> target_;
  TargetSearch search_;
  bool heldLastStep_ = false;
};

}  // namespace game
