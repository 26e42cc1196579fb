#pragma once
// Exact ray tests against the primitive shapes in their local frame (box centred on the origin,
// sphere at the origin, capsule along Y). The world's casts use these instead of Bullet's general
// convex cast, which solves the same question iteratively and costs several times more.
#include <glm/glm.hpp>

namespace engine::physics {

// A hit of the segment from + t * (to - from), t in [0, 1], entering the shape from outside.
struct ShapeRayHit {
  float fraction = 1.0f;
  glm::vec3 normal{0.0f};  // unit, local frame, facing the ray
};

// Each returns false when the segment misses, starts inside, or enters beyond maxFraction.
bool RaycastBox(glm::vec3 from, glm::vec3 to, glm::vec3 halfExtents, float maxFraction, ShapeRayHit& out);
bool RaycastSphere(glm::vec3 from, glm::vec3 to, float radius, float maxFraction, ShapeRayHit& out);
// halfHeight: half the length of the capsule's straight part (between the caps' centres).
bool RaycastCapsule(glm::vec3 from, glm::vec3 to, float radius, float halfHeight, float maxFraction,
                    ShapeRayHit& out);

}  // namespace engine::physics
