/*
 * Builds one triangle list from the layout's boxes and cylinders. AddBox and the sides of
 * AddCylinder go through AddQuad, while the cylinder's caps are written directly as fans. Faces
 * share no vertices with each other, and each triangle adds three indices and one walkable flag,
 * which must stay in step.
 */
#include "game/layout/walkable_geometry.h"

#include <glm/geometric.hpp>

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/layout/arena_geometry.h"

namespace game {
namespace {

void AddQuad(WalkableGeometry& out, std::array<glm::vec3, 4> corners, glm::vec3 outward,
             std::uint8_t walkable) {
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  const glm::vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
  // Swapping two opposite corners reverses the winding but keeps the outline, so both triangles
  // below turn outwards together.
  if (glm::dot(normal, outward) < 0.0f) std::swap(corners[1], corners[3]);
  out.vertices.insert(out.vertices.end(), corners.begin(), corners.end());
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + i);
  // One flag for each of the quad's two triangles.
  out.walkableTriangle.push_back(walkable);
  out.walkableTriangle.push_back(walkable);
}

void AddBox(WalkableGeometry& out, const ArenaBox& box) {
  const glm::vec3 h = box.size / 2.0f;
  auto corner = [&](float sx, float sy, float sz) { return ToWorld(box, {sx * h.x, sy * h.y, sz * h.z}); };
  const std::uint8_t walkable = box.walkable ? 1 : 0;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      std::array<glm::vec3, 4> c;
      // The corners run around the edge of the face, not across it, because AddQuad splits along
      // the diagonal from corner 0 to corner 2.
      const std::array<std::array<float, 2>, 4> square{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
      for (std::size_t k = 0; k < 4; ++k) {
        glm::vec3 s{0.0f};
        s[axis] = side;
        // The other two axes follow in a cycle: for axis 1 (y), the square's values go to z and x.
        s[(axis + 1) % 3] = square[k][0];
        s[(axis + 2) % 3] = square[k][1];
        c[k] = corner(s.x, s.y, s.z);
      }
      glm::vec3 local{0.0f};
      local[axis] = side;
      // Subtracting the centre from the face's middle leaves a direction pointing out of the box,
      // with its rotation included.
      AddQuad(out, c, ToWorld(box, local * h) - box.centre, walkable);
    }
  }
}

// Gives 28 triangles: 8 sides of 2, and 2 caps of 6. All are flagged 0, so the top of a cylinder
// never counts as walkable.
void AddCylinder(WalkableGeometry& out, const ArenaCylinder& cylinder) {
  constexpr int kSides = 8;
  const float half = cylinder.height / 2;
  // The prism's flat sides touch the circle, so it is never smaller than the cylinder.
  const float r = cylinder.radius / std::cos(std::numbers::pi_v<float> / kSides);
  auto ring = [&](int k, float y) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / kSides;
    return cylinder.centre + glm::vec3{r * std::cos(a), y, r * std::sin(a)};
  };
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  for (int k = 0; k < kSides; ++k) {
    const glm::vec3 a = ring(k, -half);
    const glm::vec3 b = ring(k + 1, -half);
    // The middle of the side's lower edge, seen from the centre; dropping its y below leaves the
    // horizontal outward direction.
    const glm::vec3 mid = (a + b) * 0.5f - cylinder.centre;
    AddQuad(out, {a, b, ring(k + 1, half), ring(k, half)}, {mid.x, 0.0f, mid.z}, 0);
  }
  for (float side : {-1.0f, 1.0f}) {
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (int k = 0; k < kSides; ++k) out.vertices.push_back(ring(k, side * half));
    // A fan around the cap's first vertex: k runs from 1 to 6, giving triangles (0, 1, 2) to (0,
    // 6, 7).
    for (std::uint32_t k = 1; k + 1 < kSides; ++k) {
      std::array<std::uint32_t, 3> tri{base, base + k, base + k + 1};
      const glm::vec3 n = glm::cross(out.vertices[tri[1]] - out.vertices[tri[0]],
                                     out.vertices[tri[2]] - out.vertices[tri[0]]);
      // The same ring order serves both caps, so one of them needs its winding turned.
      if (glm::dot(n, up * side) < 0.0f) std::swap(tri[1], tri[2]);
      out.indices.insert(out.indices.end(), tri.begin(), tri.end());
      out.walkableTriangle.push_back(0);
    }
  }
}

}  // namespace

WalkableGeometry WalkableTriangles(const ArenaLayout& layout) {
  WalkableGeometry out;
  for (const ArenaBox& box : layout.boxes) AddBox(out, box);
  for (const ArenaCylinder& cylinder : layout.cylinders) AddCylinder(out, cylinder);
  return out;
}

}  // namespace game
