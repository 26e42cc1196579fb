// The navigation cache against files it did not write: things in the way of the file, and tiles
// whose numbers were edited with the checksum made to match again.
#include "arena_fixture.h"
#include "engine/core/log.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/navmesh.h"

#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

namespace engine {
namespace {

// Each test works in a directory named after itself, so tests do not meet each other's cache
// files. SetUp makes only that outer directory; the navmesh folder below it is left to the test or
// to the save.
class NavCacheFile : public ::testing::Test {
 protected:
  void SetUp() override {
    directory =
        std::filesystem::temp_directory_path() /
        ("ossuary-navfile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run may have left. An old cache file here would be loaded, and
    // the tests that expect Built would fail.
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    path = directory / "navmesh" / "Room.nav";
  }
  void TearDown() override { std::filesystem::remove_all(directory); }

  std::string ReadAll() const {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path directory;
  std::filesystem::path path;
  testing::Arena room = testing::SmallRoom();
  static constexpr std::uint64_t kLayout = 77;
};

TEST_F(NavCacheFile, SomethingInTheWayOfTheFileIsLoggedAndTheBuiltMeshIsUsed) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> block;
    const char* logged;
  };
  // Each block puts a different obstacle in the path of the save: at the final name, at the parent
  // folder's name, or at the name with .tmp added.
  const Case cases[] = {
      {"a directory as the cache file",
       [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }, "directory"},
      {"a file where the cache folder goes",
       [](const std::filesystem::path& file) { std::ofstream(file.parent_path()) << "x"; }, "not cached"},
      {"a directory as the temporary file",
       [](const std::filesystem::path& file) { std::filesystem::create_directories(file.string() + ".tmp"); },
       "could not write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the obstacle of the case before, whether it was a plain file or a directory, so that
    // each case meets only its own.
    std::filesystem::remove_all(directory / "navmesh");
    // The case with "folder" in its name needs the navmesh directory absent, because its block
    // opens a plain file under that very name. The choice hangs on the name's text, so rewording a
    // case can change its setup.
    if (std::string(c.name).find("folder") == std::string::npos)
      std::filesystem::create_directories(directory / "navmesh");
    c.block(path);

    LogCapture log;
    NavMesh mesh;
    EXPECT_FALSE(mesh.Load(path, kLayout));
    EXPECT_EQ(mesh.LoadOrBuild(path, kLayout, room.geometry), NavMeshSource::Built);
    EXPECT_GT(mesh.PolygonCount(), 0) << "the session goes on with the built mesh";
    // Load and LoadOrBuild share this capture, so the obstacle may be logged more than once. The
    // failed save must be reported exactly once over both calls.
    EXPECT_GE(log.Count(LogLevel::Warning, c.logged), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "not cached, the session goes on"), 1);
  }
}

// Offsets in a cache file of one tile: the file's header, then the tile's size, then the tile.
constexpr std::size_t kParamsAt = 4 + 4 + 8 + 8;
// With the 28 bytes of dtNavMeshParams this comes to 24 + 28 + 4 + 4 = 60, the first byte of the
// tile's dtMeshHeader.
constexpr std::size_t kTileAt = kParamsAt + sizeof(dtNavMeshParams) + 4 + 4;

// Rounds up to a multiple of four, as Detour pads each section of a tile: 5 gives 8, and 8 stays
// 8.
std::size_t Align4(std::size_t n) {
  return (n + 3) & ~std::size_t{3};
}

// Copies instead of casting a pointer, since the bytes at an offset need not be aligned for T. T
// must be trivially copyable, and the caller must keep the offset inside the string.
template <typename T>
T Get(const std::string& bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// The width written is that of T, which is deduced from the argument. That is why the cases spell
// out std::uint8_t{9}: a plain 9 would write four bytes and spoil the fields after it.
template <typename T>
void Put(std::string& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

TEST_F(NavCacheFile, EditedTilesWithAMatchingChecksumAreRefusedBeforeDetourSeesThem) {
  NavMesh built;
  ASSERT_EQ(built.LoadOrBuild(path, kLayout, room.geometry), NavMeshSource::Built);
  ASSERT_GE(built.TileCount(), 1) << "the edits are made to the first tile";
  const std::string original = ReadAll();
  dtMeshHeader header;
  std::memcpy(&header, original.data() + kTileAt, sizeof header);
  // The two tree cases edit node 0, which exists only if the tile has a bounding volume tree.
  ASSERT_GT(header.bvNodeCount, 0);
  // The offsets follow Detour's section order: header, vertices, polygons, links, detail meshes,
  // detail vertices, detail triangles, tree. Each is the one before plus its padded size, so a
  // wrong size would shift all the later edits. A vertex is three floats, hence 12 bytes.
  const std::size_t polys =
      kTileAt + Align4(sizeof(dtMeshHeader)) + Align4(12 * std::size_t(header.vertCount));
  const std::size_t details = polys + Align4(sizeof(dtPoly) * std::size_t(header.polyCount)) +
                              Align4(sizeof(dtLink) * std::size_t(header.maxLinkCount));
  const std::size_t detailTris = details +
                                 Align4(sizeof(dtPolyDetail) * std::size_t(header.detailMeshCount)) +
                                 Align4(12 * std::size_t(header.detailVertCount));
  const std::size_t tree = detailTris + Align4(4 * std::size_t(header.detailTriCount));
  const auto field = [](std::size_t offset) { return kTileAt + offset; };

  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    const char* logged;
  };
  // Some values rely on Detour's encoding. Neighbour 0x7000 leaves the external link bit 0x8000
  // clear, so it reads as a polygon index plus one. A tree node's index is a polygon when positive
  // and a skip when negative. The infinity lands at polys - 12, the x of the last vertex, as
  // 12-byte vertices need no padding.
  const Case cases[] = {
      {"more polygons than bytes",
       [&](std::string& b) { Put(b, field(offsetof(dtMeshHeader, polyCount)), 40); }, "counts need"},
      {"a negative vertex count",
       [&](std::string& b) { Put(b, field(offsetof(dtMeshHeader, vertCount)), -8); }, "count of -8"},
      {"no links", [&](std::string& b) { Put(b, field(offsetof(dtMeshHeader, maxLinkCount)), 0); },
       "no links"},
      {"a polygon vertex past the vertices",
       [&](std::string& b) { Put(b, polys + offsetof(dtPoly, verts), std::uint16_t{0xfff0}); },
       "uses vertex"},
      {"a neighbour past the polygons",
       [&](std::string& b) { Put(b, polys + offsetof(dtPoly, neis), std::uint16_t{0x7000}); },
       "borders polygon"},
      {"a polygon twisted into a bow tie",
       [&](std::string& b) {
         // Swapping the first two corners of A B C D gives B A C D, whose edges A-C and D-B are
         // the old diagonals and cross. A triangle would stay convex, so polygons with fewer than
         // four corners are passed over.
         for (int i = 0; i < header.polyCount; ++i) {
           auto poly = Get<dtPoly>(b, polys + sizeof(dtPoly) * std::size_t(i));
           if (poly.vertCount < 4) continue;
           std::swap(poly.verts[0], poly.verts[1]);
           Put(b, polys + sizeof(dtPoly) * std::size_t(i), poly);
           return;
         }
         FAIL() << "no polygon of four vertices";
       },
       "is not convex"},
      {"a neighbour on an edge it does not share",
       [&](std::string& b) {
         auto poly = Get<dtPoly>(b, polys);
         for (int j = 0; j < poly.vertCount; ++j) {
           // Zero marks an outer edge. The 2 written there names polygon 1, since Detour stores a
           // neighbour's index plus one.
           if (poly.neis[j] != 0) continue;
           poly.neis[j] = 2;
           Put(b, polys, poly);
           return;
         }
         FAIL() << "polygon 0 has no outer edge";
       },
       "does not border it back"},
      {"nine vertices in a polygon",
       [&](std::string& b) { Put(b, polys + offsetof(dtPoly, vertCount), std::uint8_t{9}); },
       "has 9 vertices"},
      {"a detail mesh past its triangles",
       [&](std::string& b) { Put(b, details + offsetof(dtPolyDetail, triBase), 1000000u); }, "detail mesh 0"},
      {"a detail mesh without triangles",
       [&](std::string& b) { Put(b, details + offsetof(dtPolyDetail, triCount), std::uint8_t{0}); },
       "have no edge on its boundary"},
      {"detail triangles without a boundary edge",
       [&](std::string& b) {
         const auto detail = Get<dtPolyDetail>(b, details);
         // A detail triangle is four bytes, three vertex indices and then the edge flags. Only the
         // flags at + 3 are cleared, so the indices stay valid and the missing boundary is the
         // sole reason to refuse.
         for (unsigned t = 0; t < detail.triCount; ++t)
           Put(b, detailTris + (detail.triBase + t) * 4 + 3, std::uint8_t{0});
       },
       "have no edge on its boundary"},
      {"a vertex at infinity",
       [&](std::string& b) { Put(b, polys - 12, std::numeric_limits<float>::infinity()); }, "not finite"},
      {"a detail triangle vertex past the detail vertices",
       [&](std::string& b) { Put(b, detailTris, std::uint8_t{250}); }, "detail triangle 0"},
      {"a tree leaf past the polygons",
       [&](std::string& b) { Put(b, tree + offsetof(dtBVNode, i), 1 << 20); }, "tree node 0"},
      {"a tree skip past the tree", [&](std::string& b) { Put(b, tree + offsetof(dtBVNode, i), -(1 << 20)); },
       "skips"},
      {"a mesh of a billion tiles",
       [&](std::string& b) { Put(b, kParamsAt + offsetof(dtNavMeshParams, maxTiles), 1 << 30); },
       "mesh header is invalid"},
      {"tile and polygon bits that overlap in a reference",
       [&](std::string& b) { Put(b, kParamsAt + offsetof(dtNavMeshParams, maxTiles), 4096); },
       "do not fit a polygon reference"},
      {"tiles of another width",
       [&](std::string& b) { Put(b, kParamsAt + offsetof(dtNavMeshParams, tileWidth), 1e30f); },
       "mesh header is invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so edits do not add up.
    std::string bytes = original;
    c.edit(bytes);
    const std::size_t body = bytes.size() - sizeof(std::uint64_t);
    // The last eight bytes hold the checksum of all the bytes before them. Without this step each
    // edit would be refused for its checksum and the checks on the tile would not be reached.
    Put(bytes, body, NavCacheChecksum(std::string_view(bytes).substr(0, body)));

    LogCapture log;
    NavMesh loaded;
    EXPECT_FALSE(loaded.LoadBytes(bytes, "edited.nav", kLayout));
    EXPECT_FALSE(loaded.HasMesh());
    // Matching the message shows that the intended check refused the tile and not some other one;
    // the first captured line is printed on a mismatch.
    EXPECT_EQ(log.Count(LogLevel::Warning, c.logged), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  }

  // The untouched bytes still load, and the loaded mesh answers queries.
  NavMesh loaded;
  // Guards against a loader that refuses everything, which would satisfy all the cases above.
  ASSERT_TRUE(loaded.LoadBytes(original, "original.nav", kLayout));
  glm::vec3 found;
  EXPECT_TRUE(NavQuery(loaded).SamplePosition({-5, 0, -5}, 1, found));
}

}  // namespace
}  // namespace engine
