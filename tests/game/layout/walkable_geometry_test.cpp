/*
 * Builds one small arena in code, turns it into a triangle mesh and checks the result: the counts,
 * the index range, the walkable flags and the side each triangle faces.
 */
#include "game/layout/walkable_geometry.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace game {
namespace {

TEST(WalkableTriangles, ClosedSolidsFacingOutwardWithWalkableFlags) {
  ArenaLayout layout;
  ArenaBox floor;
  floor.centre = {0, -0.25f, 0};
  floor.size = {10, 0.5f, 10};
  floor.walkable = true;
  ArenaBox wall;
  wall.centre = {2, 1, 1};
  wall.size = {0.5f, 2, 4};
  wall.yawDegrees = 30;
  ArenaCylinder pillar;
  pillar.centre = {-3, 1.5f, -3};
  pillar.radius = 0.5f;
  pillar.height = 3;
  layout.boxes = {floor, wall};
  layout.cylinders = {pillar};

  const WalkableGeometry geometry = WalkableTriangles(layout);
  const std::size_t boxTriangles = 12;
  // The pillar is expected as an eight-sided prism: eight side quads of two triangles and two end
  // caps of six make 28, so with both boxes there are 52 triangles and 156 indices.
  const std::size_t cylinderTriangles = 8 * 2 + 6 * 2;
  ASSERT_EQ(geometry.walkableTriangle.size(), 2 * boxTriangles + cylinderTriangles);
  ASSERT_EQ(geometry.indices.size(), 3 * geometry.walkableTriangle.size());
  for (std::uint32_t index : geometry.indices) ASSERT_LT(index, geometry.vertices.size());

  const glm::vec3 centres[] = {floor.centre, wall.centre, pillar.centre};
  int upFacingFloorTriangles = 0;
  for (std::size_t t = 0; t < geometry.walkableTriangle.size(); ++t) {
    // Triangles must come in layout order, boxes before cylinders: 0 to 11 are the floor, 12 to 23
    // the wall and 24 to 51 the pillar.
    const std::size_t solid = t < boxTriangles ? 0 : (t < 2 * boxTriangles ? 1 : 2);
    EXPECT_EQ(geometry.walkableTriangle[t], solid == 0 ? 1 : 0) << "triangle " << t;
    const glm::vec3 a = geometry.vertices[geometry.indices[3 * t]];
    const glm::vec3 b = geometry.vertices[geometry.indices[3 * t + 1]];
    const glm::vec3 c = geometry.vertices[geometry.indices[3 * t + 2]];
    const glm::vec3 normal = glm::cross(b - a, c - a);
    // The solids are convex, so the way from the centre to a triangle's centroid points outward; a
    // reversed winding or a zero-area triangle fails the strict comparison below.
    const glm::vec3 outward = (a + b + c) / 3.0f - centres[solid];
    EXPECT_GT(glm::dot(normal, outward), 0.0f) << "triangle " << t << " faces into its solid";
    if (solid == 0 && glm::normalize(normal).y > 0.99f) {
      ++upFacingFloorTriangles;
      EXPECT_FLOAT_EQ(a.y, 0.0f);
    }
  }
  EXPECT_EQ(upFacingFloorTriangles, 2);
}

}  // namespace
}  // namespace game
