/*
 * Solves the ray tests in closed form, with t as the fraction of the way from `from` to `to`. The
 * box is clipped slab by slab, while the sphere and the capsule solve a quadratic for its earlier
 * root. The sphere test and both capsule caps share EnterSphere, which sets no upper limit on t,
 * so its callers compare the result with maxFraction. `out` is written only on a hit.
 */
#include "engine/physics/shape_raycast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine::physics {
namespace {

// Smallest t >= 0 where the segment enters the sphere at `center`; false when it starts inside.
bool EnterSphere(glm::vec3 from, glm::vec3 delta, glm::vec3 center, float radius, float& t) {
  const glm::vec3 offset = from - center;
  const float a = glm::dot(delta, delta);
  const float b = glm::dot(offset, delta);
  const float c = glm::dot(offset, offset) - radius * radius;
  // b is half the usual linear coefficient, so the root below needs no factors of 2 or 4. A start
  // exactly on the surface counts as inside, and a zero-length segment stops here before the
  // division by a.
  if (c <= 0 || b >= 0 || a <= 0) return false;  // inside, or moving away
  const float discriminant = b * b - a * c;
  if (discriminant < 0) return false;
  // The smaller root is the entry. From (-5,0,0) to (5,0,0) with radius 1: a = 100, b = -50, c =
  // 24, the discriminant is 100 and t = (50 - 10) / 100 = 0.4, which is x = -1.
  t = (-b - std::sqrt(discriminant)) / a;
  return true;
}

}  // namespace

bool RaycastBox(glm::vec3 from, glm::vec3 to, glm::vec3 halfExtents, float maxFraction, ShapeRayHit& out) {
  const glm::vec3 delta = to - from;
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    // Parallel to this pair of faces: dividing would fail, and a start between them leaves the
    // interval unrestricted.
    if (delta[axis] == 0) {
      if (std::abs(from[axis]) > halfExtents[axis]) return false;
      continue;
    }
    float near = (-halfExtents[axis] - from[axis]) / delta[axis];
    float far = (halfExtents[axis] - from[axis]) / delta[axis];
    if (near > far) std::swap(near, far);
    // The last slab to be entered decides the face hit. On a tie at an edge the earlier axis keeps
    // the normal.
    if (near > enter) {
      enter = near;
      enterAxis = axis;
    }
    leave = std::min(leave, far);
    if (enter > leave) return false;
  }
  // No axis was set if the segment has zero length. A negative entry means that the start is
  // inside or the box lies behind.
  if (enterAxis < 0 || enter < 0 || enter > maxFraction) return false;
  out.fraction = enter;
  out.normal = glm::vec3(0.0f);
  out.normal[enterAxis] = delta[enterAxis] > 0 ? -1.0f : 1.0f;
  return true;
}

bool RaycastSphere(glm::vec3 from, glm::vec3 to, float radius, float maxFraction, ShapeRayHit& out) {
  float t = 0;
  if (!EnterSphere(from, to - from, glm::vec3(0.0f), radius, t) || t > maxFraction) return false;
  out.fraction = t;
  out.normal = glm::normalize(from + (to - from) * t);
  return true;
}

bool RaycastCapsule(glm::vec3 from, glm::vec3 to, float radius, float halfHeight, float maxFraction,
                    ShapeRayHit& out) {
  // Starting inside: within the radius of the capsule's axis segment.
  const glm::vec3 nearestOnAxis{0, std::clamp(from.y, -halfHeight, halfHeight), 0};
  if (glm::distance(from, nearestOnAxis) <= radius) return false;

  const glm::vec3 delta = to - from;
  float best = std::numeric_limits<float>::infinity();
  glm::vec3 bestNormal{0.0f};
  // The side: the infinite cylinder x^2 + z^2 = r^2, kept where |y| <= halfHeight.
  const float a = delta.x * delta.x + delta.z * delta.z;
  const float b = from.x * delta.x + from.z * delta.z;
  const float c = from.x * from.x + from.z * from.z - radius * radius;
  // A vertical ray, or one starting within the infinite cylinder, can enter the capsule only
  // through a cap.
  if (a > 0 && c > 0 && b < 0) {
    const float discriminant = b * b - a * c;
    if (discriminant >= 0) {
      const float t = (-b - std::sqrt(discriminant)) / a;
      const glm::vec3 point = from + delta * t;
      if (std::abs(point.y) <= halfHeight) {
        best = t;
        bestNormal = glm::normalize(glm::vec3(point.x, 0, point.z));
      }
    }
  }
  // The caps.
  for (const float capY : {-halfHeight, halfHeight}) {
    float t = 0;
    const glm::vec3 center{0, capY, 0};
    if (!EnterSphere(from, delta, center, radius, t) || t >= best) continue;
    const glm::vec3 point = from + delta * t;
    // With halfHeight 0 neither test applies, and the second, identical sphere is dropped by t >=
    // best.
    if ((capY > 0 && point.y < capY) || (capY < 0 && point.y > capY)) continue;  // that part is the side
    best = t;
    bestNormal = glm::normalize(point - center);
  }
  // A miss leaves best infinite, which fails against a finite maxFraction.
  if (!(best <= maxFraction)) return false;
  out.fraction = best;
  out.normal = bestNormal;
  return true;
}

}  // namespace engine::physics
