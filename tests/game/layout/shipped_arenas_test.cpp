// The shipped arenas (content/arenas) against the loader and the content checks.
#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/navmesh.h"
#include "game/layout/arena_file.h"
#include "game/layout/arena_walker.h"
#include "game/layout/walkable_geometry.h"
#include "tests/game/layout/content_check/ascii_map.h"
#include "tests/game/layout/content_check/cover_sight.h"
#include "tests/game/layout/content_check/reachability.h"
#include "tests/game/layout/content_check/spawn_view.h"
#include "tests/game/layout/content_check/world_origin.h"

namespace game {
namespace {

struct ShippedArena {
  const char* name;
};
// Each name serves twice: it picks the file to load, and the loaded layout must carry the same
// name. The door test also looks for "Bridge" by this spelling.
constexpr ShippedArena kShipped[] = {{"MazeWall"}, {"Bridge"}, {"Center"}, {"Cemetery"}};

// "4.5 m", for failure messages.
std::string Metres(float metres) {
  std::ostringstream text;
  // With std::fixed the precision counts decimals, so 1.0f gives "1.0 m" and not "1 m".
  text << std::fixed << std::setprecision(1) << metres << " m";
  return text.str();
}

TEST(ShippedArenas, LoadPassValidationAndMeetTheCounts) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    // Must exist before the load, so that errors logged while loading are counted.
    engine::LogCapture capture;
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    // A failed ASSERT leaves the whole test, not just this arena, because the lines below
    // dereference the layout; the arenas after it then go unchecked.
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(layout->name, arena.name);
    EXPECT_GE(layout->coverPoints.size(), static_cast<std::size_t>(kMinCoverPoints));
    EXPECT_GE(layout->cratePoints.size(), static_cast<std::size_t>(kMinCratePoints));
    EXPECT_GE(layout->playerSpawns.size(), static_cast<std::size_t>(kMinPlayerSpawns));
    EXPECT_NE(layout->contentHash, 0u);

    // 60..90 m across, measured over the walkable ground.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    // The limits start inside out, so the first walkable box sets all four. With no walkable box
    // the span stays hugely negative and fails the 60 m minimum. A single floor 70 m wide centred
    // on x = 0 gives -35 to 35, a span of 70.
    for (const ArenaBox& box : layout->boxes) {
      // Walls and other solids nobody walks on must not widen the measured ground.
      if (!box.walkable) continue;
      minX = std::min(minX, box.centre.x - box.size.x / 2);
      maxX = std::max(maxX, box.centre.x + box.size.x / 2);
      minZ = std::min(minZ, box.centre.z - box.size.z / 2);
      maxZ = std::max(maxZ, box.centre.z + box.size.z / 2);
    }
    for (float span : {maxX - minX, maxZ - minZ}) {
      EXPECT_GE(span, 60.0f);
      EXPECT_LE(span, 90.0f);
    }
    // Any value turns the maps on, even "0" or an empty one, since only the variable's presence is
    // tested. One character stands for one metre.
    if (std::getenv("OSSUARY_PRINT_ARENA_MAPS") != nullptr) {
      std::cout << arena.name << ":\n" << AsciiMap(*layout, 1.0f);
    }
  }
}

TEST(ShippedArenas, BridgeHasFiveDoorsInOrderAndTheOthersNone) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    // The string_view makes this compare the text; two plain char pointers would compare
    // addresses.
    if (std::string_view(arena.name) != "Bridge") {
      EXPECT_TRUE(layout->doors.empty());
      continue;
    }
    std::set<int> indices;
    for (const ArenaDoor& door : layout->doors) {
      indices.insert(door.index);
      EXPECT_GT(door.openHeight, 0.0f);
      EXPECT_GT(door.openSeconds, 0.0f);
    }
    // The set sorts the indices, so the doors may stand in any order in the layout, but a missing
    // index or one outside 1 to 5 fails.
    EXPECT_EQ(indices, (std::set<int>{1, 2, 3, 4, 5}));
  }
}

TEST(ShippedArenas, EveryCoverPointHidesACrouchingEnemyButNotItsAim) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    const auto results = CheckCoverSight(*layout);
    // Results are matched to cover points by position, so the sizes must agree before an index can
    // name the right point in a failure message.
    ASSERT_EQ(results.size(), layout->coverPoints.size());
    std::size_t passing = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (results[i].passes) {
        ++passing;
      } else {
        // Records the failure and carries on, so one run lists all the failing points of the arena
        // and still prints its total.
        ADD_FAILURE() << "coverPoints[" << i << "] has no open ground it can hide from and still aim at";
      }
    }
    std::cout << arena.name << ": " << passing << " of " << results.size()
              << " cover points give real cover\n";
  }
}

TEST(ShippedArenas, MainSpacesAreJoinedByCorridorsAtLeast1_6MetresWide) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    WalkerDef wide = ArenaWalker();
    // A radius of 0.8 m makes a body 1.6 m wide, so a narrower passage stops it. Only the radius
    // changes; the other limits stay those of the arena walker, so steps are judged as usual.
    wide.radius = 0.8f;
    const auto reachable = SpawnsReachable(*layout, wide);
    for (std::size_t i = 0; i < reachable.size(); ++i)
      EXPECT_TRUE(reachable[i]) << "playerSpawns[" << i << "]";
  }
}

// The walk grid's side of the headless report's allCoverReachable, which asks the navigation mesh
// built for the same walker.
TEST(ShippedArenas, TheArenaWalkerGetsFromEverySpawnToEveryCoverPoint) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    // Counts pairs of one spawn and one cover point. With 2 spawns and 3 cover points there are 6
    // pairs, and a spawn cut off from all three would add 3.
    EXPECT_EQ(UnreachableCoverPairs(*layout), 0);
  }
}

TEST(ShippedArenas, PlayersStartAtLeast8MetresFromEveryCoverPoint) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    for (std::size_t s = 0; s < layout->playerSpawns.size(); ++s) {
      for (std::size_t c = 0; c < layout->coverPoints.size(); ++c) {
        const glm::vec3 spawn = layout->playerSpawns[s].position;
        const glm::vec3 cover = layout->coverPoints[c];
        // Measured on the ground plane, so a difference in height adds nothing. Offsets of 6 m and
        // 5 m give about 7.8 m and fail; 6 m and 6 m give about 8.5 m and pass.
        EXPECT_GE(std::hypot(spawn.x - cover.x, spawn.z - cover.z), 8.0f)
            << "playerSpawns[" << s << "] and coverPoints[" << c << "]";
      }
    }
  }
}

// A new player's first step: straight ahead, into the arena, without sticking on the first wall.
TEST(ShippedArenas, EverySpawnWalks8MetresStraightAheadTowardsTheCoverPoints) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    for (std::size_t s = 0; s < layout->playerSpawns.size(); ++s) {
      const ArenaSpawn& spawn = layout->playerSpawns[s];
      const WalkAhead walk = WalkStraightAhead(*layout, spawn);
      // The blocker is empty only if the body covers the full distance. Otherwise it names what
      // stopped the walk, and walk.clear says how far the walker got.
      EXPECT_TRUE(walk.blocker.empty())
          << arena.name << " playerSpawns[" << s << "] (yaw " << spawn.yawDegrees << ") is stopped after "
          << Metres(walk.clear) << " by " << walk.blocker;
      // The walk alone is not enough: a trunk of radius 0.4 m centred 0.85 m aside leaves room for
      // the 0.4 m body, yet fills the middle of the view. A low kerb does the reverse, stopping
      // the walk but not the view.
      const ViewAhead view = LookStraightAhead(*layout, spawn);
      EXPECT_TRUE(view.blocker.empty())
          << arena.name << " playerSpawns[" << s << "] (yaw " << spawn.yawDegrees << ") looks at "
          << view.blocker << " " << Metres(view.clear) << " ahead";
      // A spawn facing away over empty ground could pass both checks above, so this one ties the
      // yaw to where the cover points are.
      EXPECT_GE(CoverPointsInView(*layout, spawn), kSpawnCoverInView)
          << arena.name << " playerSpawns[" << s << "] (yaw " << spawn.yawDegrees
          << ") looks away from the cover points";
    }
  }
}

// The last level brings the magic skeleton in at the world origin.
TEST(ShippedArenas, TheWorldOriginIsOpenGroundEverySpawnReachesAndSomeSpawnSees) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    const OriginCheck check = CheckWorldOrigin(*layout);
    // Without ground there is nothing to reach or see, so one failure is reported instead of one
    // per spawn, and the next arena is still checked.
    if (!check.ground) {
      ADD_FAILURE() << arena.name << ": no open ground within " << Metres(kOriginReach) << " of the origin";
      continue;
    }
    // Reaching the origin is required of every spawn, but seeing it of only one. Blockers are
    // therefore gathered for all spawns and shown only if none sees it; a spawn that does see it
    // has nothing after its colon.
    bool seen = false;
    std::string blockers;
    for (std::size_t s = 0; s < layout->playerSpawns.size(); ++s) {
      EXPECT_TRUE(check.reachedFrom[s])
          << arena.name << ": the origin cannot be walked to from playerSpawns[" << s << "]";
      seen = seen || check.sightBlockers[s].empty();
      blockers += "\n  playerSpawns[" + std::to_string(s) + "]: " + check.sightBlockers[s];
    }
    EXPECT_TRUE(seen) << arena.name << ": no spawn sees the origin at eye height;" << blockers;
  }
}

// The same on the navigation mesh the arena scenes build: the crowd puts the skeleton on the mesh
// point nearest the origin, and every spawn has a complete path there.
TEST(ShippedArenas, TheWorldOriginIsOnTheNavigationMeshAndEverySpawnHasAPathThere) {
  for (const ShippedArena& arena : kShipped) {
    SCOPED_TRACE(arena.name);
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value());
    // The mesh is built from the layout's own triangles with the arena's mesh settings, the way
    // the walk grid test builds its mesh.
    const WalkableGeometry geometry = WalkableTriangles(*layout);
    engine::NavMesh mesh;
    ASSERT_TRUE(mesh.Build(geometry.vertices, geometry.indices, ArenaNavMeshDef()));
    engine::NavQuery query(mesh);
    glm::vec3 origin{0.0f};
    // On success `origin` holds the mesh point found near the world origin, which may lie up to
    // kOriginReach from it. The paths below lead to that point, not to the exact origin.
    if (!query.SamplePosition(glm::vec3{0.0f}, kOriginReach, origin)) {
      ADD_FAILURE() << arena.name << ": the navigation mesh keeps more than " << Metres(kOriginReach)
                    << " from the origin";
      continue;
    }
    std::array<glm::vec3, 256> corners;
    for (std::size_t s = 0; s < layout->playerSpawns.size(); ++s) {
      const engine::PathResult path = query.FindPath(layout->playerSpawns[s].position, origin, corners);
      // Having corners does not prove arrival, since a partial path can have them too but ends
      // short of the goal. Both conditions are needed.
      EXPECT_TRUE(path.cornerCount > 0 && !path.partial)
          << arena.name << ": no complete path from playerSpawns[" << s << "] to the origin";
    }
  }
}

TEST(ShippedArenas, LookDistinct) {
  // The sky is stored as a vector of floats because a std::set needs an ordering, which
  // std::vector has and glm::vec3 lacks.
  std::set<std::vector<float>> skies;
  std::set<std::uint64_t> hashes;
  for (const ShippedArena& arena : kShipped) {
    const auto layout = LoadArenaLayout(ArenaFilePath(OSSUARY_CONTENT_DIR, arena.name));
    ASSERT_TRUE(layout.has_value()) << arena.name;
    const glm::vec3 sky = layout->colours.sky;
    skies.insert({sky.x, sky.y, sky.z});
    hashes.insert(layout->contentHash);
  }
  // Sets drop duplicates, so two arenas with one sky would leave 3 entries against 4 names. Floats
  // are compared exactly, so even a slight difference in colour counts as distinct.
  EXPECT_EQ(skies.size(), std::size(kShipped));
  EXPECT_EQ(hashes.size(), std::size(kShipped));
}

}  // namespace
}  // namespace game
