#pragma once
// Collider descriptions for PhysicsWorld: the id handed back by AddCollider, the shape kinds and the
// definition struct. Plain data; the world owns the Bullet objects made from them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// Opaque handle of a collider: {slot + 1, generation}. Zero is "no collider" (IsNull); a removed
// collider's id stays set but is no longer valid in its world (PhysicsWorld::IsValid), because its
// slot's generation moves on.
struct ColliderId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  bool IsNull() const { return index == 0; }
  explicit operator bool() const { return !IsNull(); }  // set, which is not the same as still there
  friend bool operator==(const ColliderId&, const ColliderId&) = default;
};

enum class ShapeKind { Box, Sphere, Capsule, TriangleMesh };

// One collider shape, in the collider's local frame (metres).
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 halfExtents{0.5f};  // Box
  float radius = 0.5f;          // Sphere, Capsule
  float height = 2.0f;          // Capsule: total height along local Y, caps included (>= 2 * radius)
  // TriangleMesh (static): vertices and three indices per triangle, copied into the world.
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;

  static ColliderShape Box(glm::vec3 halfExtents);
  static ColliderShape Sphere(float radius);
  static ColliderShape Capsule(float radius, float totalHeight);
  static ColliderShape Mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
};

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

constexpr std::uint32_t LayerBit(int layer) {
  return 1u << static_cast<unsigned>(layer);
}

struct ColliderDef {
  ColliderShape shape;
  glm::vec3 position{0.0f};                    // world position of the shape's centre (metres)
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation
  int layer = 0;                               // 0..31; casts filter on it with a layer mask
  bool isTrigger = false;                      // triggers report overlaps and are never hit by casts
  // Level geometry that does not move: hit by casts and moves, but never reported by triggers
  // (a trigger volume resting on the floor does not "enter" the floor). Ignored for triggers.
  bool isStatic = false;
  bool enabled = true;     // a disabled collider takes no part in anything
  std::uint64_t user = 0;  // handed back in hits and trigger events
};

}  // namespace engine
