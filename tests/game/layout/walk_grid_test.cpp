#include "game/layout/walk_grid.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/nav/nav_query.h"
#include "engine/nav/navmesh.h"
#include "game/layout/arena_walker.h"
#include "game/layout/walkable_geometry.h"
#include "tests/game/layout/yard_fixture.h"

namespace game {
namespace {

// A 30 x 30 m floor cut in two at z = 0 by a wall with one gap round x = 0; the north part can be
// raised as a step. The walker starts in the south and heads for the north.
ArenaLayout GapAndStep(float gap, float step) {
  const float half = gap / 2;
  ArenaLayout layout;
  layout.boxes = {SolidBox({0, -0.25f, 0}, {30, 0.5f, 30}, true),
                  SolidBox({(-15 - half) / 2, 1.5f, 0}, {15 - half, 3, 0.4f}),
                  SolidBox({(15 + half) / 2, 1.5f, 0}, {15 - half, 3, 0.4f})};
  if (step > 0.0f)
    layout.boxes.push_back(SolidBox({0, (step - 0.5f) / 2, 8.5f}, {30, step + 0.5f, 11}, true));
  return layout;
}

TEST(WalkGrid, AgreesWithTheArenaNavigationMeshOnGapsAndSteps) {
  // The narrow gap lets a 0.3 m body through but not the arena walker: a grid measuring with another
  // body than the mesh's would disagree with it there. The mesh rounds walls out to whole voxels and
  // heights to its voxel height, so the cases keep clear of a voxel either side of the limits.
  struct Case {
    const char* label;
    float gap;   // metres
    float step;  // metres up to the north part; 0: level
    bool reachable;
  };
  const Case cases[] = {
      {"gap wider than the body", 1.6f, 0.0f, true},
      {"gap narrower than the body", 0.9f, 0.0f, false},
      {"step within the climb", 1.6f, 0.3f, true},
      {"step above the climb", 1.6f, 0.55f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ArenaLayout layout = GapAndStep(c.gap, c.step);
    const glm::vec3 start{0, 0, -8};
    const glm::vec3 goal{0, c.step, 8};

    WalkGrid grid(layout, ArenaWalker());
    ASSERT_TRUE(grid.FloodFrom(start));
    EXPECT_EQ(grid.ReachedAt(goal), c.reachable) << "walk grid";

    const WalkableGeometry geometry = WalkableTriangles(layout);
    engine::NavMesh mesh;
    ASSERT_TRUE(mesh.Build(geometry.vertices, geometry.indices, ArenaNavMeshDef()));
    engine::NavQuery query(mesh);
    std::array<glm::vec3, 64> corners;
    const engine::PathResult path = query.FindPath(start, goal, corners);
    EXPECT_EQ(path.cornerCount > 0 && !path.partial, c.reachable) << "navigation mesh";
  }
}

TEST(WalkGrid, FloodsNothingFromAStartWithoutOpenGround) {
  const ArenaLayout layout = GapAndStep(1.6f, 0.0f);
  struct Case {
    const char* label;
    glm::vec3 start;
  };
  const Case cases[] = {
      {"off the floor", {40, 0, 0}},
      {"against the wall", {5, 0, 0.3f}},
      {"above the ground", {0, 1, -8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WalkGrid grid(layout, ArenaWalker());
    EXPECT_FALSE(grid.FloodFrom(c.start));
    EXPECT_FALSE(grid.ReachedAt({0, 0, -8}));
  }
}

}  // namespace
}  // namespace game
