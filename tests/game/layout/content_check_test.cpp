// The content checks on small fixtures: cover sight, reachability, the walk from a spawn, the world
// origin and the text map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/layout/arena_walker.h"
#include "tests/game/layout/content_check/ascii_map.h"
#include "tests/game/layout/content_check/cover_sight.h"
#include "tests/game/layout/content_check/reachability.h"
#include "tests/game/layout/content_check/spawn_view.h"
#include "tests/game/layout/content_check/world_origin.h"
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

// A 30 x 30 m floor centred on the origin, with one spawn in the south-west facing north.
ArenaLayout OpenFloor() {
  ArenaLayout layout;
  layout.boxes = {SolidBox({0, -0.25f, 0}, {30, 0.5f, 30}, true)};
  layout.playerSpawns = {{{-10, 0, -10}, 0}};
  return layout;
}

ArenaDoor ShutDoor(glm::vec3 centre, glm::vec3 size) {
  ArenaDoor door;
  door.box = SolidBox(centre, size);
  door.box.name = "door-1";
  door.openHeight = 3.0f;
  return door;
}

TEST(WalkStraightAhead, StopsAtWhatTheBodyCannotPassAndNamesIt) {
  // The spawn at (-10, 0, -10) walks north (yaw 0) unless a case turns it; something stands in the way
  // 5 m ahead, its near face at z = -5.
  struct Case {
    const char* label;
    std::vector<ArenaBox> boxes = {};
    std::vector<ArenaCylinder> cylinders = {};
    std::vector<ArenaDoor> doors = {};
    float yaw = 0.0f;
    float clear;          // metres, to within a walk step
    const char* blocker;  // empty: the whole 8 m are clear
  };
  auto named = [](ArenaBox box, const char* name) {
    box.name = name;
    return box;
  };
  ArenaCylinder trunk;
  trunk.name = "trunk";
  trunk.centre = {-10, 1.5f, -4.5f};
  trunk.radius = 0.5f;
  trunk.height = 3.0f;
  ArenaCylinder besideTrunk = trunk;
  besideTrunk.centre.x = -11.0f;  // its side 0.5 m from the line: the 0.4 m body brushes past
  const Case cases[] = {
      {.label = "open floor", .clear = 8.0f, .blocker = ""},
      {.label = "wall across the way",
       .boxes = {named(SolidBox({-10, 1.5f, -4.8f}, {6, 3, 0.4f}), "wall")},
       .clear = 4.6f,
       .blocker = "box 'wall'"},
      {.label = "the same wall when facing east",
       .boxes = {named(SolidBox({-10, 1.5f, -4.8f}, {6, 3, 0.4f}), "wall")},
       .yaw = 90.0f,
       .clear = 8.0f,
       .blocker = ""},
      {.label = "trunk on the line", .cylinders = {trunk}, .clear = 4.6f, .blocker = "cylinder 'trunk'"},
      {.label = "trunk a body's width aside", .cylinders = {besideTrunk}, .clear = 8.0f, .blocker = ""},
      {.label = "kerb lower than a step is still an obstacle",
       .boxes = {named(SolidBox({-10, 0.1f, -4.8f}, {6, 0.2f, 0.4f}), "kerb")},
       .clear = 4.6f,
       .blocker = "box 'kerb'"},
      {.label = "walkable step within the climb",
       .boxes = {named(SolidBox({-10, 0.15f, 0}, {6, 0.3f, 10}, true), "terrace")},
       .clear = 8.0f,
       .blocker = ""},
      {.label = "walkable ledge above the climb",
       .boxes = {named(SolidBox({-10, 0.3f, 0}, {6, 0.6f, 10}, true), "terrace")},
       .clear = 4.6f,
       .blocker = "box 'terrace'"},
      {.label = "shut door",
       .doors = {ShutDoor({-10, 1.5f, -4.8f}, {6, 3, 0.4f})},
       .clear = 4.6f,
       .blocker = "box 'door-1 (shut)'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ArenaLayout layout = OpenFloor();
    layout.boxes.insert(layout.boxes.end(), c.boxes.begin(), c.boxes.end());
    layout.cylinders = c.cylinders;
    layout.doors = c.doors;
    ArenaSpawn spawn = layout.playerSpawns.front();
    spawn.yawDegrees = c.yaw;
    const WalkAhead walk = WalkStraightAhead(layout, spawn);
    EXPECT_NEAR(walk.clear, c.clear, 0.1f);
    EXPECT_EQ(walk.blocker, c.blocker);
  }
}

TEST(WalkStraightAhead, StopsWhereTheGroundEnds) {
  ArenaLayout layout;
  layout.boxes = {SolidBox({0, -0.25f, 0}, {4, 0.5f, 30}, true)};
  const ArenaSpawn spawn{{0, 0, 0}, 90};  // east, towards the edge 2 m away
  const WalkAhead walk = WalkStraightAhead(layout, spawn);
  EXPECT_NEAR(walk.clear, 2.0f, 0.1f);
  EXPECT_EQ(walk.blocker, "the edge of the walkable ground");
}

TEST(LookStraightAhead, AnythingAtEyeHeightWithinAMetreOfTheLineAheadClosesTheView) {
  // The spawn at the origin faces +Z; a trunk stands 4 m ahead, shifted sideways.
  struct Case {
    float sideways;  // metres, the trunk's centre from the line ahead
    float height;    // metres
    bool closes;
  };
  const Case cases[] = {
      {0.0f, 3.0f, true},   // on the line
      {0.85f, 3.0f, true},  // beside the walking line, in the middle of the view
      {1.6f, 3.0f, false},  // clear of the side lines
      {0.0f, 1.0f, false},  // a low stone under the eye line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sideways " << c.sideways << ", height " << c.height);
    ArenaLayout layout = OpenFloor();
    ArenaCylinder trunk;
    trunk.name = "trunk";
    trunk.centre = {c.sideways, c.height / 2.0f, 4.0f};
    trunk.radius = 0.4f;
    trunk.height = c.height;
    layout.cylinders = {trunk};
    const ViewAhead view = LookStraightAhead(layout, ArenaSpawn{{0, 0, 0}, 0});
    EXPECT_EQ(!view.blocker.empty(), c.closes) << view.blocker;
    if (c.closes) {
      EXPECT_NEAR(view.clear, 3.6f, 0.6f);
    }
  }
}

TEST(CoverPointsInView, CountsPointsWithinTheHalfAngleAndRange) {
  ArenaLayout layout = OpenFloor();
  const ArenaSpawn spawn{{0, 0, 0}, 90};  // facing +X
  const float far = kSpawnViewRange + 1.0f;
  layout.coverPoints = {
      {10, 0.5f, 0},    // straight ahead
      {10, 0.5f, 8},    // 39 degrees to the left
      {10, 0.5f, -12},  // 50 degrees to the right: outside
      {-10, 0.5f, 0},   // behind
      {far, 0.5f, 0},   // too far
      {0.0f, 0.5f, 0},  // on the spawn: no bearing
  };
  EXPECT_EQ(CoverPointsInView(layout, spawn), 2);
  EXPECT_EQ(CoverPointsInView(layout, spawn, 60.0f), 3);
}

TEST(CheckWorldOrigin, FindsOpenGroundNearTheOriginAndWhoReachesAndSeesIt) {
  // Spawn 0 stands south-west of the origin, spawn 1 north-east; cases put things at the origin or
  // between spawn 0 and it.
  struct Case {
    const char* label;
    std::vector<ArenaBox> boxes = {};
    std::vector<ArenaCylinder> cylinders = {};
    std::vector<ArenaDoor> doors = {};
    bool ground;
    float groundY = 0.0f;
    float maxOffset = 0.0f;         // metres the ground may lie from (0, groundY, 0)
    bool reached = true;            // from both spawns
    const char* sightBlocker = "";  // between spawn 0 and the origin
  };
  ArenaCylinder monument;
  monument.name = "monument";
  monument.centre = {0, 2, 0};
  monument.radius = 1.5f;
  monument.height = 4;
  ArenaCylinder post = monument;
  post.name = "post";
  post.radius = 0.2f;
  ArenaBox dais = SolidBox({0, 0.15f, 0}, {6, 0.3f, 6}, true);
  ArenaBox tallWall = SolidBox({-5, 1.5f, -5}, {4, 3, 0.4f}, false);
  tallWall.yawDegrees = 45;
  tallWall.name = "tall wall";
  ArenaBox lowWall = tallWall;
  lowWall.centre.y = 0.5f;
  lowWall.size.y = 1.0f;
  ArenaDoor door = ShutDoor({-5, 1.5f, -5}, {4, 3, 0.4f});
  door.box.yawDegrees = 45;
  std::vector<ArenaBox> pen;  // four walls closing in the origin
  for (const glm::vec3& centre : {glm::vec3{0, 1.5f, 3}, glm::vec3{0, 1.5f, -3}})
    pen.push_back(SolidBox(centre, {6.4f, 3, 0.4f}));
  for (const glm::vec3& centre : {glm::vec3{3, 1.5f, 0}, glm::vec3{-3, 1.5f, 0}})
    pen.push_back(SolidBox(centre, {0.4f, 3, 6.4f}));
  for (ArenaBox& wall : pen) wall.name = "pen";
  const Case cases[] = {
      {.label = "open floor", .ground = true},
      {.label = "monument on the origin",
       .cylinders = {monument},
       .ground = false,
       .reached = false,
       .sightBlocker = "no ground near the origin"},
      {.label = "thin post on the origin: the ground beside it",
       .cylinders = {post},
       .ground = true,
       .maxOffset = kOriginReach},
      {.label = "raised dais: its top, not the floor inside it",
       .boxes = {dais},
       .ground = true,
       .groundY = 0.3f},
      {.label = "tall wall in the way of spawn 0's eyes",
       .boxes = {tallWall},
       .ground = true,
       .sightBlocker = "box 'tall wall'"},
      {.label = "low wall under spawn 0's eyes", .boxes = {lowWall}, .ground = true},
      {.label = "door in the way, open by the last level", .doors = {door}, .ground = true},
      {.label = "origin walled in",
       .boxes = pen,
       .ground = true,
       .reached = false,
       .sightBlocker = "box 'pen'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ArenaLayout layout = OpenFloor();
    layout.boxes.insert(layout.boxes.end(), c.boxes.begin(), c.boxes.end());
    layout.cylinders = c.cylinders;
    layout.doors = c.doors;
    layout.playerSpawns = {{{-10, 0, -10}, 45}, {{10, 0, 10}, -135}};
    const OriginCheck check = CheckWorldOrigin(layout);
    ASSERT_EQ(check.ground.has_value(), c.ground);
    if (c.ground) {
      EXPECT_NEAR(check.ground->y, c.groundY, 1e-4f);
      const float offset = std::hypot(check.ground->x, check.ground->z);
      EXPECT_LE(offset, c.maxOffset + 1e-4f);
      // Beside the post, the body keeps its radius from it.
      if (c.maxOffset > 0.0f) {
        EXPECT_GE(offset, post.radius + ArenaWalker().radius - 1e-3f);
      }
    }
    EXPECT_EQ(check.reachedFrom, (std::vector<bool>{c.reached, c.reached}));
    ASSERT_EQ(check.sightBlockers.size(), 2u);
    EXPECT_EQ(check.sightBlockers[0], c.sightBlocker);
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
