#pragma once
// The geometry kernel of arena layouts: boxes turned about +Y and upright cylinders, their tops,
// footprints and insides, and ground-plane bounds. Pure functions of the layout data, in metres;
// walkers, grids and checks are built on it elsewhere.
#include <glm/vec3.hpp>

#include <algorithm>
#include <limits>

#include "game/layout/arena_layout.h"

namespace game {

// Two heights closer than this are the same ground (metres).
inline constexpr float kGroundTolerance = 0.05f;

float Radians(float degrees);

// Turning by yaw takes local +Z towards world +X (+Y up, left-handed).
glm::vec3 ToLocal(const ArenaBox& box, glm::vec3 world);
glm::vec3 ToWorld(const ArenaBox& box, glm::vec3 local);

inline float BoxTop(const ArenaBox& box) {
  return box.centre.y + box.size.y / 2;
}
inline float BoxBottom(const ArenaBox& box) {
  return box.centre.y - box.size.y / 2;
}

// Horizontal distance from (x, z) to the solid's footprint; 0 inside it.
float FootprintDistance(const ArenaBox& box, float x, float z);
float FootprintDistance(const ArenaCylinder& cylinder, float x, float z);

// Strictly inside the solid (a point on a face is outside).
bool Inside(const ArenaBox& box, glm::vec3 point);
bool Inside(const ArenaCylinder& cylinder, glm::vec3 point);

// An axis-aligned rectangle on the ground (x, z), empty until a point is added.
struct Bounds2 {
  float minX = std::numeric_limits<float>::max();
  float minZ = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest();
  float maxZ = std::numeric_limits<float>::lowest();
  void Add(float x, float z) {
    minX = std::min(minX, x);
    minZ = std::min(minZ, z);
    maxX = std::max(maxX, x);
    maxZ = std::max(maxZ, z);
  }
  bool Empty() const { return minX > maxX; }
};

// The footprint's bounds grown by `grow` metres on every side.
Bounds2 FootprintBounds(const ArenaBox& box, float grow);
Bounds2 FootprintBounds(const ArenaCylinder& cylinder, float grow);

// The bounds of every walkable box's footprint; empty when the layout has no ground.
Bounds2 WalkableBounds(const ArenaLayout& layout);

}  // namespace game
