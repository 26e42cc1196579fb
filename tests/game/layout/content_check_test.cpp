// The content checks on small fixtures: cover sight, reachability and the text map.
#include <gtest/gtest.h>

#include <vector>

#include "game/layout/arena_walker.h"
#include "tests/game/layout/content_check/ascii_map.h"
#include "tests/game/layout/content_check/cover_sight.h"
#include "tests/game/layout/content_check/reachability.h"
#include "tests/game/layout/yard_fixture.h"

namespace game {
namespace {

TEST(CoverSight, OnlyLowCoverCloseInFrontCounts) {
  // A 6 m wall along x at z = 0; the point crouches behind it on the south side, open ground north.
  struct Case {
    const char* label;
    float wallHeight;  // 0: no wall
    float pointZ;
    bool passes;
  };
  const Case cases[] = {
      {"knee-high wall hides nothing", 0.4f, -0.95f, false},
      {"low wall in front", 1.0f, -0.95f, true},
      {"chest-high wall in front", 1.2f, -0.95f, true},
      {"high wall blocks the aim too", 3.0f, -0.95f, false},
      {"low wall too far in front", 1.0f, -4.2f, false},
      {"open ground", 0.0f, -0.95f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    json doc = Yard();
    if (c.wallHeight > 0.0f) doc["boxes"].push_back(Box({14, c.wallHeight / 2, 0}, {6, c.wallHeight, 0.4f}));
    doc["coverPoints"].insert(doc["coverPoints"].begin(), Point(14, 0.5f, c.pointZ));
    const ArenaLayout layout = ParsedYard(doc);
    const auto results = CheckCoverSight(layout);
    ASSERT_EQ(results.size(), layout.coverPoints.size());
    EXPECT_EQ(results[0].passes, c.passes);
    if (c.passes) {
      EXPECT_GT(results[0].target.z, 0.0f);  // the target stands beyond the wall
      EXPECT_NEAR(results[0].target.y, kTargetChestHeight, 1e-4f);
    }
  }
}

TEST(SpawnsReachable, NarrowGapsStopWideWalkers) {
  // A wall across a 40 m floor at z = 0 with one gap in the middle; the spawns stand on either side.
  struct Case {
    float gap;     // metres
    float radius;  // metres
    bool joined;
  };
  for (const Case c :
       {Case{1.0f, 0.3f, true}, Case{1.0f, 0.8f, false}, Case{2.0f, 0.8f, true}, Case{0.4f, 0.3f, false}}) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap << " radius " << c.radius);
    const float half = c.gap / 2;
    ArenaLayout layout;
    layout.boxes = {SolidBox({0, -0.25f, 0}, {40, 0.5f, 40}, true),
                    SolidBox({(-20 - half) / 2, 1.5f, 0}, {20 - half, 3, 0.4f}),
                    SolidBox({(20 + half) / 2, 1.5f, 0}, {20 - half, 3, 0.4f})};
    layout.playerSpawns = {{{-16, 0, 16}, 0}, {{16, 0, -16}, 0}};
    WalkerDef walker = ArenaWalker();
    walker.radius = c.radius;
    EXPECT_EQ(SpawnsReachable(layout, walker), (std::vector<bool>{true, c.joined}));
  }
}

TEST(UnreachableCoverPairs, CountsEverySpawnAndCoverPointOnDifferentSidesOfAWall) {
  // A wall across the floor at z = 0 with a gap of `gap` metres; one spawn and cover points on each
  // side, the south side's two.
  struct Case {
    float gap;
    int unreachable;
  };
  for (const Case c : {Case{2.0f, 0}, Case{0.0f, 3}}) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap);
    const float half = c.gap / 2;
    ArenaLayout layout;
    layout.boxes = {SolidBox({0, -0.25f, 0}, {40, 0.5f, 40}, true),
                    SolidBox({(-20 - half) / 2, 1.5f, 0}, {20 - half, 3, 0.4f}),
                    SolidBox({(20 + half) / 2, 1.5f, 0}, {20 - half, 3, 0.4f})};
    layout.playerSpawns = {{{-16, 0, 16}, 0}, {{16, 0, -16}, 0}};
    layout.coverPoints = {{-5, kCoverPointHeight, 8}, {5, kCoverPointHeight, -8}, {8, kCoverPointHeight, -8}};
    EXPECT_EQ(UnreachableCoverPairs(layout), c.unreachable);
  }
}

TEST(AsciiMap, DrawsNorthUpAndEastRight) {
  ArenaLayout layout;
  ArenaBox floor;
  floor.centre = {5, -0.25f, 2};
  floor.size = {10, 0.5f, 4};
  floor.walkable = true;
  ArenaBox high;  // across the east end
  high.centre = {9.5f, 1.5f, 2};
  high.size = {1, 3, 4};
  ArenaBox low;  // one cell in the north-west
  low.centre = {1.5f, 0.5f, 3.5f};
  low.size = {1, 1, 1};
  ArenaBox water;  // sunk: drawn as no ground
  water.centre = {5.5f, -2, -1};
  water.size = {1, 1, 2};
  layout.boxes = {floor, high, low, water};
  ArenaCylinder post;
  post.centre = {6.5f, 1, 1.5f};
  post.radius = 0.3f;
  post.height = 2;
  layout.cylinders = {post};
  layout.playerSpawns = {{{0.5f, 0, 0.5f}, 0}};
  layout.coverPoints = {{4.5f, 0.5f, 2.5f}};
  layout.cratePoints = {{2.5f, 0, 1.5f}};
  EXPECT_EQ(AsciiMap(layout, 1.0f),
            ".=.......#\n"
            "....C....#\n"
            "..x...o..#\n"
            "S........#\n"
            "          \n"
            "          \n");
}

}  // namespace
}  // namespace game
