#pragma once
// Test fixtures for navigation: the heavy-fight arena read from its JSON file (floor, walls and 300
// boxes) and a small hand-made room, both as walkable geometry.
#include "engine/nav/nav_geometry.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine::testing {

// A box standing on the floor: footprint [x0, x1] x [z0, z1], from y = 0 up to `height`.
struct Footprint {
  float x0, z0, x1, z1, height;
  bool Contains(glm::vec3 p, float margin = 0) const {
    return p.x > x0 - margin && p.x < x1 + margin && p.z > z0 - margin && p.z < z1 + margin;
  }
};

struct Arena {
  NavGeometry geometry;
  std::vector<Footprint> obstacles;
  std::vector<glm::vec3> spawns;  // enemy feet positions
};

// Loads tests/engine/nav/data/<name>; fails the calling test when it cannot.
Arena LoadArena(const std::string& name);

// A 20 x 20 m floor (top at y = 0, centred on the origin) with one 2 x 2 x 2 m box at the centre.
Arena SmallRoom();

}  // namespace engine::testing
