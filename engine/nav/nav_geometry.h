#pragma once
// Walkable geometry handed to the navigation mesh build: a triangle soup in world space (metres),
// with a helper for the axis-aligned boxes arenas are made of. Owns nothing but the arrays.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct NavGeometry {
  std::vector<glm::vec3> vertices;
  // Three per triangle, wound so that cross(b - a, c - a) points out of the solid: a triangle is
  // walkable when that normal is within the build's maximum slope of straight up.
  std::vector<std::uint32_t> indices;

  // A solid box from `min` to `max`: its top is walkable, its sides block.
  void AddBox(glm::vec3 min, glm::vec3 max);
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

}  // namespace engine
