#pragma once
// The collision world: static and kinematic colliders on Bullet's collision world (DBVT broadphase,
// no rigid-body dynamics), with ray and segment casts, trigger overlap events and kinematic capsule
// moves. Knows nothing of scene objects: colliders are ids with a user value the glue fills in.
#include "engine/physics/collider.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

struct RaycastHit {
  glm::vec3 point{0.0f};   // world position of the hit (metres)
  glm::vec3 normal{0.0f};  // unit surface normal at the hit, facing the caster
  float distance = 0.0f;   // from the cast's origin to the hit (metres)
  ColliderId collider;
  std::uint64_t user = 0;  // the hit collider's user value
};

// A convex sweep's nearest hit; `fraction` is how far along the sweep (0..1) the shape touched.
struct SweepHit {
  RaycastHit hit;
  float fraction = 1.0f;
};

enum class TriggerPhase { Enter, Exit };

// One trigger overlap change. Transient: valid during the UpdateTriggers callback only.
struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  ColliderId trigger;
  ColliderId other;
  std::uint64_t triggerUser = 0;
  std::uint64_t otherUser = 0;
};

// A capsule's size for moves and sweeps of a body that is not (or not yet) a collider.
struct CapsuleSize {
  float radius = 0.4f;       // metres
  float totalHeight = 1.8f;  // metres, caps included
};

struct PhysicsWorldDef {
  float moveSkin = 0.01f;  // metres kept between a moved capsule and what it touches
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsWorldDef& def = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Returns an invalid id (and logs why) when the shape cannot be built.
  ColliderId AddCollider(const ColliderDef& def);
  void Remove(ColliderId id);
  void SetPose(ColliderId id, glm::vec3 position, glm::quat rotation);
  void SetEnabled(ColliderId id, bool enabled);
  void SetLayer(ColliderId id, int layer);
  void SetUser(ColliderId id, std::uint64_t user);

  // Whether the collider is still in this world (a removed collider's id goes stale).
  bool IsValid(ColliderId id) const;
  int ColliderCount() const { return liveCount_; }
  glm::vec3 Position(ColliderId id) const;

  // Nearest hit along the ray within maxDistance (metres) on the layers in layerMask; triggers,
  // disabled colliders and `ignore` are never hit. `direction` need not be unit length.
  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t layerMask,
               RaycastHit& out, ColliderId ignore = {}) const;
  // Nearest hit on the segment from..to, with the same filtering as Raycast.
  bool Linecast(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask, RaycastHit& out,
                ColliderId ignore = {}) const;

  // Sweeps a Y-aligned capsule centred at `from` to `to`; the nearest hit that the motion runs into.
  bool SweepCapsule(const CapsuleSize& size, glm::vec3 from, glm::vec3 to, std::uint32_t layerMask,
                    SweepHit& out, ColliderId ignore = {}) const;

  // Kinematic move of a capsule centred at `position` by `displacement`: it stops a skin short of
  // what it hits and slides along it, at most maxSlides times. Returns the new centre. The world is
  // not changed: the caller moves its collider with SetPose.
  glm::vec3 MoveCapsule(const CapsuleSize& size, glm::vec3 position, glm::vec3 displacement,
                        std::uint32_t layerMask, int maxSlides = 4, ColliderId ignore = {}) const;
  // The same with a convex collider's own shape and rotation, ignoring the collider itself.
  glm::vec3 MoveCapsule(ColliderId body, glm::vec3 position, glm::vec3 displacement, std::uint32_t layerMask,
                        int maxSlides = 4) const;

  // Finds the trigger overlaps that began or ended since the last call (moving non-trigger
  // colliders against triggers) and calls onEvent(const TriggerEvent&) for each, exits first.
  // A collider that is disabled or removed while overlapping gets its exit here too.
  template <typename Callback>
  void UpdateTriggers(Callback&& onEvent) {
    for (const TriggerEvent& event : CollectTriggerEvents()) onEvent(event);
  }
  // The same events as a transient list (valid until the next call).
  std::span<const TriggerEvent> CollectTriggerEvents();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int liveCount_ = 0;
};

}  // namespace engine
