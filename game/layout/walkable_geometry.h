#pragma once
// The static geometry of an arena layout as triangles for the navigation mesh builder. Doors and
// platforms move and are left out; the scene's colliders are built elsewhere.
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "game/layout/arena_layout.h"

namespace game {

// Every walkable box and obstacle as a closed solid (cylinders as 8-sided prisms whose flat sides
// touch the circle), each triangle ordered so that (v1 - v0) x (v2 - v0) points out of its solid,
// upwards on the tops, as Recast expects when it picks walkable slopes. `walkableTriangle[i]` is 1 for
// triangles of walkable boxes and 0 for obstacles, so a builder can mark obstacle tops unwalkable.
struct WalkableGeometry {
  std::vector<glm::vec3> vertices;             // metres
  std::vector<std::uint32_t> indices;          // three per triangle
  std::vector<std::uint8_t> walkableTriangle;  // one per triangle
};
WalkableGeometry WalkableTriangles(const ArenaLayout& layout);

}  // namespace game
