/*
 * Builds navigation meshes from triangle geometry and checks what queries on them return, how bad
 * input is refused and how the cache file is reused. Most query tests share one arena mesh, made
 * once for the suite, and put a NavQuery on it for point sampling, paths and raycasts. Expected
 * results come from the arena's obstacle footprints, so a route is judged against the boxes
 * themselves. The cache tests save a small room's mesh, load or spoil the file, and look at the
 * source returned and the lines logged.
 */
#include "engine/nav/navmesh.h"
#include "arena_fixture.h"
#include "engine/core/log.h"
#include "engine/nav/nav_alloc.h"
#include "engine/nav/nav_query.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

namespace engine {
namespace {

using testing::Arena;
using testing::Footprint;

// Does the horizontal segment a..b cross the footprint (shrunk by `inset`)?
bool Crosses(glm::vec3 a, glm::vec3 b, const Footprint& box, float inset) {
  // Tests 101 evenly spaced points, both ends included, so a 10 m segment is checked every 0.1 m.
  // The inset is negated because Contains takes a margin that grows the box.
  for (int i = 0; i <= 100; ++i) {
    const glm::vec3 p = glm::mix(a, b, static_cast<float>(i) / 100.0f);
    if (box.Contains(p, -inset)) return true;
  }
  return false;
}

float PathLength(std::span<const glm::vec3> corners) {
  float length = 0;
  // Starts at the second corner, so an empty route or a single corner has length 0.
  for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

// The mesh is built once for the whole suite and shared. Tests must only read it, since a change
// would carry over into the tests that run later.
class ArenaMesh : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    arena = std::make_unique<Arena>(testing::LoadArena("heavy-fight-arena.json"));
    mesh = std::make_unique<NavMesh>();
    ASSERT_TRUE(mesh->Build(arena->geometry));
  }
  static void TearDownTestSuite() {
    mesh.reset();
    arena.reset();
  }
  static inline std::unique_ptr<Arena> arena;
  static inline std::unique_ptr<NavMesh> mesh;
};

TEST_F(ArenaMesh, HasPolygonsOnSeveralTiles) {
  EXPECT_EQ(arena->obstacles.size(), 300u);
  EXPECT_GT(mesh->PolygonCount(), 300);
  // A tile is 64 x 0.2 = 12.8 m wide, and 82 / 12.8 = 6.4 rounds up to 7, or 49 tiles in all. The
  // bound of 16 is far below that and only shows that the mesh is split.
  EXPECT_GT(mesh->TileCount(), 16) << "82 m at 64 cells of 0.2 m is 7 tiles a side";
}

TEST_F(ArenaMesh, SamplePositionWithinAndBeyondTheDistance) {
  const NavQuery query(*mesh);
  struct Case {
    const char* name;
    glm::vec3 point;
    float maxDistance;
    bool found;
  };
  // The same height of 1.5 m fails with 1 m allowed and succeeds with 2 m, so the caller's
  // distance decides and not a fixed search box.
  const Case cases[] = {
      {"on the floor", {-26, 0, -26}, 1, true},
      {"0.8 m above the floor", {-26, 0.8f, -26}, 1, true},
      {"1.5 m above the floor", {-26, 1.5f, -26}, 1, false},
      {"1.5 m above the floor, 2 m allowed", {-26, 1.5f, -26}, 2, true},
      {"0.9 m past the mesh edge at the west wall", {-40.5f, 0, -26}, 1, false},
      {"far outside the arena", {60, 0, 60}, 1, false},
      {"zero distance", {-26, 0, -26}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts far from all the sampled points, so a query that returned true without writing its
    // result would fail the distance check.
    glm::vec3 found{99};
    ASSERT_EQ(query.SamplePosition(c.point, c.maxDistance, found), c.found);
    if (!c.found) continue;
    EXPECT_LE(glm::distance(found, c.point), c.maxDistance);
    EXPECT_NEAR(found.y, 0, 0.2f) << "snapped to the floor";
  }
}

TEST_F(ArenaMesh, PathGoesAroundAnObstacle) {
  const NavQuery query(*mesh);
  // The widest box at least 3 m from the arena walls: walk from its west side to its east side.
  const Footprint* box = nullptr;
  // There is no break, so the last obstacle that meets the conditions is the one used.
  for (const Footprint& candidate : arena->obstacles) {
    if (candidate.z1 - candidate.z0 >= 3 && candidate.x0 > -35 && candidate.x1 < 35) box = &candidate;
  }
  ASSERT_NE(box, nullptr);
  const float midZ = (box->z0 + box->z1) / 2;
  // The mesh ends about 0.4 m from a box, the agent radius, so 0.6 m out puts both ends on the
  // mesh with some 0.2 m to spare.
  const glm::vec3 start{box->x0 - 0.6f, 0, midZ};
  const glm::vec3 end{box->x1 + 0.6f, 0, midZ};

  std::array<glm::vec3, 64> corners;
  const PathResult path = query.FindPath(start, end, corners);
  // Three corners are the least for a bent route: the start, one turn and the end.
  ASSERT_GE(path.cornerCount, 3) << "a straight line would go through the box";
  EXPECT_FALSE(path.partial);
  const std::span<const glm::vec3> route(corners.data(), static_cast<std::size_t>(path.cornerCount));
  EXPECT_LT(glm::distance(route.front(), start), 0.3f);
  EXPECT_LT(glm::distance(route.back(), end), 0.3f);
  EXPECT_GT(PathLength(route), glm::distance(start, end) + 0.5f);
  for (std::size_t i = 1; i < route.size(); ++i) {
    // The box is shrunk by 5 cm so that a route grazing its side does not count as a cut.
    EXPECT_FALSE(Crosses(route[i - 1], route[i], *box, 0.05f)) << "segment " << i << " cuts through the box";
  }

  // Uses the same route, already known to have at least three corners, so a count of 2 can only
  // come from the size of the buffer.
  std::array<glm::vec3, 2> few;
  EXPECT_EQ(query.FindPath(start, end, few).cornerCount, 2) << "stops at the caller's buffer size";
  EXPECT_EQ(query.FindPath(start, {60, 0, 60}, corners).cornerCount, 0) << "end off the mesh";
}

TEST_F(ArenaMesh, LongPathsCrossTilesWithoutCuttingThroughBoxes) {
  const NavQuery query(*mesh);
  std::array<glm::vec3, 256> corners;
  struct Case {
    glm::vec3 start, end;
  };
  // The straight distances are about 74, 107 and 78 m. With tiles of 12.8 m, each route has to
  // pass through several of them.
  const Case cases[] = {
      {{-26, 0, -26}, {26, 0, 26}}, {{-38, 0, 38}, {38, 0, -38}}, {{0, 0, -39}, {0, 0, 39}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "to " << c.end.x << ", " << c.end.z);
    const PathResult path = query.FindPath(c.start, c.end, corners);
    // Must hold before the code below: back() on an empty route is undefined, and a route of one
    // corner would skip the crossing checks unnoticed.
    ASSERT_GE(path.cornerCount, 2);
    EXPECT_FALSE(path.partial);
    const std::span<const glm::vec3> route(corners.data(), static_cast<std::size_t>(path.cornerCount));
    EXPECT_LT(glm::distance(route.back(), c.end), 0.3f);
    for (std::size_t i = 1; i < route.size(); ++i) {
      for (const Footprint& box : arena->obstacles) {
        ASSERT_FALSE(Crosses(route[i - 1], route[i], box, 0.05f))
            << "segment " << i << " cuts through the box at " << box.x0 << ", " << box.z0;
      }
    }
  }
}

TEST_F(ArenaMesh, BuildIsTheSameOnOneThread) {
  NavMeshBuildDef def;
  // The shared mesh was built with the default settings, so the thread count is the only setting
  // changed here.
  def.buildThreads = 1;
  NavMesh single;
  ASSERT_TRUE(single.Build(arena->geometry, def));
  EXPECT_EQ(single.PolygonCount(), mesh->PolygonCount());
  std::array<glm::vec3, 128> a;
  std::array<glm::vec3, 128> b;
  const PathResult pa = NavQuery(single).FindPath({-26, 0, -26}, {26, 0, 26}, a);
  const PathResult pb = NavQuery(*mesh).FindPath({-26, 0, -26}, {26, 0, 26}, b);
  // The counts have to match first, as the loop reads both arrays up to one of them. The corners
  // are then compared exactly, because the same tiles must give the same floats.
  ASSERT_EQ(pa.cornerCount, pb.cornerCount);
  for (int i = 0; i < pa.cornerCount; ++i)
    EXPECT_EQ(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]);
}

TEST_F(ArenaMesh, PathToABoxTopIsPartial) {
  const NavQuery query(*mesh);
  // A large, tall box: its top is walkable but out of reach (far above the 0.4 m climb).
  const Footprint* box = nullptr;
  for (const Footprint& candidate : arena->obstacles) {
    // The mesh stops an agent radius short of each edge, so a 3 m side still leaves 3 - 2 x 0.4 =
    // 2.2 m of walkable top. The height limit keeps the top clearly apart from the floor in the
    // checks below.
    if (candidate.x1 - candidate.x0 >= 3 && candidate.z1 - candidate.z0 >= 3 && candidate.height > 1.5f)
      box = &candidate;
  }
  ASSERT_NE(box, nullptr);
  const glm::vec3 top{(box->x0 + box->x1) / 2, box->height, (box->z0 + box->z1) / 2};
  glm::vec3 onTop;
  ASSERT_TRUE(query.SamplePosition(top, 0.5f, onTop));
  EXPECT_NEAR(onTop.y, box->height, 0.2f);

  std::array<glm::vec3, 64> corners;
  const PathResult path = query.FindPath({box->x0 - 1.0f, 0, top.z}, top, corners);
  ASSERT_GT(path.cornerCount, 0);
  EXPECT_TRUE(path.partial);
  // The box is over 1.5 m tall, so a last corner within 0.2 m of y = 0 cannot be on its top.
  EXPECT_NEAR(corners[static_cast<std::size_t>(path.cornerCount - 1)].y, 0, 0.2f)
      << "ends on the floor beside it";
}

TEST_F(ArenaMesh, MeshRaycastStopsAtObstacles) {
  const NavQuery query(*mesh);
  NavRaycastHit hit;
  EXPECT_FALSE(query.Raycast({-30, 0, -26}, {-20, 0, -26}, hit)) << "open plaza";
  const Footprint& box = arena->obstacles.front();
  const float midZ = (box.z0 + box.z1) / 2;
  // The ray runs towards +x from 1 m west of the box to 1 m east of it. It meets the west edge of
  // the hole first, so the normal points back along -x.
  ASSERT_TRUE(query.Raycast({box.x0 - 1.0f, 0, midZ}, {box.x1 + 1.0f, 0, midZ}, hit));
  EXPECT_NEAR(hit.point.x, box.x0 - 0.4f, 0.25f) << "the mesh edge is an agent radius off the box";
  EXPECT_LT(hit.normal.x, -0.9f);
}

TEST_F(ArenaMesh, WarmQueriesDoNotAllocate) {
  const NavQuery query(*mesh);
  std::array<glm::vec3, 32> corners;
  const auto queries = [&] {
    glm::vec3 point;
    NavRaycastHit hit;
    for (const glm::vec3& spawn : arena->spawns) {
      query.FindPath(spawn, {26, 0, 26}, corners);
      query.SamplePosition(spawn + glm::vec3(0, 0.5f, 0), 1, point);
      query.Raycast(spawn, {0, 0, 0}, hit);
    }
  };
  // The first pass lets the query grow whatever buffers it needs. The second repeats the same
  // inputs, so it should need no more memory, and the counter is read between the two.
  queries();
  const std::uint64_t before = nav::AllocationCount();
  queries();
  EXPECT_EQ(nav::AllocationCount(), before);
}

TEST(NavMeshBuild, BadInputIsRefusedWithAReason) {
  struct Case {
    const char* name;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    NavMeshBuildDef def;
    const char* logged;
  };
  // The quad itself is sound, so the fault of each case lies in its indices or settings: none at
  // all, a 7 with only four vertices, or four indices where threes are needed. The last case uses
  // 0, 2, 1, a valid triangle facing up, so only the cell size can be the reason.
  const std::vector<glm::vec3> quad{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  NavMeshBuildDef noCells;
  noCells.cellSize = 0;
  const Case cases[] = {
      {"no triangles", quad, {}, {}, "no triangle list"},
      {"index out of range", quad, {0, 1, 7}, {}, "no triangle list"},
      {"dangling index count", quad, {0, 1, 2, 0}, {}, "no triangle list"},
      {"zero cell size", quad, {0, 2, 1}, noCells, "cannot make a mesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    NavMesh mesh;
    EXPECT_FALSE(mesh.Build(c.vertices, c.indices, c.def));
    // A refused build must leave no partial mesh behind.
    EXPECT_FALSE(mesh.HasMesh());
    EXPECT_EQ(log.Count(LogLevel::Warning, c.logged), 1);
  }
}

TEST(NavMeshBuild, SmallRoomHasAHoleWhereTheBoxStands) {
  const Arena room = testing::SmallRoom();
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(room.geometry));
  const NavQuery query(mesh);
  glm::vec3 found;
  EXPECT_TRUE(query.SamplePosition({5, 0, 5}, 0.5f, found));
  EXPECT_FALSE(query.SamplePosition({0, 0, 0}, 0.5f, found)) << "inside the box's footprint";
  EXPECT_FALSE(query.SamplePosition({0, 2, 0}, 0.5f, found))
      << "the box top, eroded to 1.2 x 1.2 m, is smaller than the smallest region kept";
}

// Each test has its own folder and room. The file lies one folder deeper than the temporary one,
// so saving also covers a cache folder that has yet to be made.
class NavCache : public ::testing::Test {
 protected:
  testsupport::TempFolder directory{"nav"};
  std::filesystem::path path = directory / "cache" / "room.navmesh";
  Arena room = testing::SmallRoom();
  static constexpr std::uint64_t kLayout = 0x1234abcd;
};

TEST_F(NavCache, SecondLoadReadsTheFileInsteadOfBuilding) {
  NavMesh built;
  ASSERT_EQ(built.LoadOrBuild(path, kLayout, room.geometry), NavMeshSource::Built);
  ASSERT_TRUE(std::filesystem::exists(path));

  NavMesh loaded;
  // Made after the first build, so the count of zero warnings covers the load alone.
  LogCapture log;
  ASSERT_EQ(loaded.LoadOrBuild(path, kLayout, room.geometry), NavMeshSource::Loaded);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(loaded.PolygonCount(), built.PolygonCount());
  EXPECT_EQ(loaded.TileCount(), built.TileCount());

  // The loaded mesh answers like the built one.
  const NavQuery fromFile(loaded);
  const NavQuery fromBuild(built);
  std::array<glm::vec3, 16> a;
  std::array<glm::vec3, 16> b;
  const PathResult pa = fromFile.FindPath({-5, 0, 0}, {5, 0, 0}, a);
  const PathResult pb = fromBuild.FindPath({-5, 0, 0}, {5, 0, 0}, b);
  ASSERT_EQ(pa.cornerCount, pb.cornerCount);
  // A straight route would have two corners. Asking for three makes sure the comparison includes a
  // turn around the box.
  ASSERT_GE(pa.cornerCount, 3);
  for (int i = 0; i < pa.cornerCount; ++i) EXPECT_EQ(a[i], b[i]);
}

TEST_F(NavCache, UnusableFilesAreRebuiltWithALogLine) {
  struct Case {
    const char* name;
    // A plain function pointer, which a lambda converts to only if it captures nothing.
    void (*spoil)(const std::filesystem::path&);
    std::uint64_t layout;
    NavMeshBuildDef def;
    const char* logged;
  };
  NavMeshBuildDef otherRadius;
  otherRadius.agentRadius = 0.5f;
  // Reading moves the file position, so the seek back to the middle makes the write hit the same
  // byte; a file stream also needs a seek between reading and writing. An XOR with a value other
  // than zero always changes the byte.
  const auto flipMiddleByte = [](const std::filesystem::path& file) {
    std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
    const auto middle = static_cast<std::streamoff>(std::filesystem::file_size(file) / 2);
    stream.seekg(middle);
    const char byte = static_cast<char>(stream.get() ^ 0x5a);
    stream.seekp(middle);
    stream.put(byte);
  };
  // A third of the file is still long enough to get as far as the checksum, while the empty file
  // below fails earlier as truncated.
  const auto truncate = [](const std::filesystem::path& file) {
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 3);
  };
  const auto empty = [](const std::filesystem::path& file) { std::ofstream(file, std::ios::trunc); };
  const auto keep = [](const std::filesystem::path&) {};
  const Case cases[] = {
      {"layout hash changed", keep, kLayout + 1, {}, "made for layout"},
      {"build settings changed", keep, kLayout, otherRadius, "other build settings"},
      {"a byte flipped", flipMiddleByte, kLayout, {}, "checksum"},
      {"truncated", truncate, kLayout, {}, "checksum"},
      {"empty file", empty, kLayout, {}, "truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMesh original;
    // Writes a good file for this case to spoil. It returns Built only because the case before
    // removed its file.
    ASSERT_EQ(original.LoadOrBuild(path, kLayout, room.geometry), NavMeshSource::Built);
    c.spoil(path);

    LogCapture log;
    NavMesh again;
    EXPECT_EQ(again.LoadOrBuild(path, c.layout, room.geometry, c.def), NavMeshSource::Built);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.logged), 1);
    EXPECT_GT(again.PolygonCount(), 0);

    NavMesh rewritten;  // the rebuild replaced the bad file
    // The same layout and settings as the rebuild, so Loaded shows that the new file was saved
    // under the changed values and not the old ones.
    EXPECT_EQ(rewritten.LoadOrBuild(path, c.layout, room.geometry, c.def), NavMeshSource::Loaded);
    std::filesystem::remove(path);
  }
}

TEST_F(NavCache, MissingFileIsNoWarning) {
  LogCapture log;
  NavMesh mesh;
  EXPECT_FALSE(mesh.Load(path, kLayout));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // A missing cache is normal on a first run, so it is logged as information.
  EXPECT_EQ(log.Count(LogLevel::Info, "no such file"), 1);
  // The failed Load left the mesh empty, so there is nothing to save.
  EXPECT_FALSE(mesh.Save(path, kLayout)) << "an empty mesh is not written";
}

}  // namespace
}  // namespace engine
