/*
 * Converts between world space and the turned frame of a box, and answers footprint distance,
 * containment and bounds questions on top of that. Box queries bring the point into the local
 * frame, where the sides line up with the axes and a half-size comparison is enough; bounds go the
 * other way and carry corners out to the world. Cylinders need no turn, so they work from the
 * centre directly.
 */
#include "game/layout/arena_geometry.h"

#include <cmath>
#include <numbers>

namespace game {

float Radians(float degrees) {
  return degrees * std::numbers::pi_v<float> / 180.0f;
}

glm::vec3 ToLocal(const ArenaBox& box, glm::vec3 world) {
  const glm::vec3 d = world - box.centre;
  const float c = std::cos(Radians(box.yawDegrees));
  const float s = std::sin(Radians(box.yawDegrees));
  return {c * d.x - s * d.z, d.y, s * d.x + c * d.z};
}

// Undoes ToLocal: the rotation is transposed and the centre added back, so a sign changed in one
// must change in the other. At yaw 90, local (0, 0, 1) lands one metre along world +X from the
// centre.
glm::vec3 ToWorld(const ArenaBox& box, glm::vec3 local) {
  const float c = std::cos(Radians(box.yawDegrees));
  const float s = std::sin(Radians(box.yawDegrees));
  return box.centre + glm::vec3{c * local.x + s * local.z, local.y, -s * local.x + c * local.z};
}

float FootprintDistance(const ArenaBox& box, float x, float z) {
  // Passing the centre's own height makes the local y zero, so only the horizontal offset counts.
  // For an unturned 4 x 2 m box at the origin, (5, 5) gives dx 3 and dz 4, so 5 m.
  const glm::vec3 local = ToLocal(box, {x, box.centre.y, z});
  const float dx = std::max(std::abs(local.x) - box.size.x / 2, 0.0f);
  const float dz = std::max(std::abs(local.z) - box.size.z / 2, 0.0f);
  return std::sqrt(dx * dx + dz * dz);
}

float FootprintDistance(const ArenaCylinder& cylinder, float x, float z) {
  const float d = std::hypot(x - cylinder.centre.x, z - cylinder.centre.z);
  return std::max(d - cylinder.radius, 0.0f);
}

bool Inside(const ArenaBox& box, glm::vec3 point) {
  const glm::vec3 local = ToLocal(box, point);
  const glm::vec3 half = box.size / 2.0f;
  return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
}

bool Inside(const ArenaCylinder& cylinder, glm::vec3 point) {
  return FootprintDistance(cylinder, point.x, point.z) <= 0.0f &&
         std::abs(point.y - cylinder.centre.y) < cylinder.height / 2;
}

Bounds2 FootprintBounds(const ArenaBox& box, float grow) {
  Bounds2 bounds;
  for (float sx : {-0.5f, 0.5f}) {
    for (float sz : {-0.5f, 0.5f}) {
      const glm::vec3 corner = ToWorld(box, {sx * box.size.x, 0.0f, sz * box.size.z});
      // Growth is applied along the world axes after the turn: a 2 x 2 m box at 45 degrees reaches
      // 1.41 m each way, or 1.91 m with grow 0.5.
      bounds.Add(corner.x - grow, corner.z - grow);
      bounds.Add(corner.x + grow, corner.z + grow);
    }
  }
  return bounds;
}

Bounds2 FootprintBounds(const ArenaCylinder& cylinder, float grow) {
  Bounds2 bounds;
  const float r = cylinder.radius + grow;
  bounds.Add(cylinder.centre.x - r, cylinder.centre.z - r);
  bounds.Add(cylinder.centre.x + r, cylinder.centre.z + r);
  return bounds;
}

Bounds2 WalkableBounds(const ArenaLayout& layout) {
  Bounds2 bounds;
  for (const ArenaBox& box : layout.boxes) {
    if (!box.walkable) continue;
    const Bounds2 b = FootprintBounds(box, 0.0f);
    bounds.Add(b.minX, b.minZ);
    bounds.Add(b.maxX, b.maxZ);
  }
  return bounds;
}

}  // namespace game
