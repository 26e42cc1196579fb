/*
 * Cuts the input triangles into square tiles, runs each through Recast on worker threads, and
 * joins the finished tiles in one Detour mesh on the calling thread. Save flattens that mesh into
 * one checksummed byte image, and LoadBytes goes through the same fields in the same order before
 * it accepts anything. LoadOrBuild ties the two together, with Load first and Build then Save as
 * the fallback. Build, Load and LoadBytes drop the old mesh at once and set mesh_ only when the
 * new one is complete, so a failure leaves it null.
 */
#include "engine/nav/navmesh.h"

#include "engine/core/log.h"
#include "engine/data/file_bytes.h"
#include "engine/nav/nav_alloc.h"
#include "engine/nav/nav_flags.h"
#include "engine/nav/nav_tile_check.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

// [SECTION] Recast build, one tile at a time

template <auto Free>
struct RecastDeleter {
  // Free is part of the type, so the pointers below store no function pointer, and each alias is
  // tied to the one Recast function that matches its allocator.
  template <typename T>
  void operator()(T* object) const {
    Free(object);
  }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastDeleter<rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastDeleter<rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastDeleter<rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcFreePolyMeshDetail>>;

// The whole input in Recast's layout plus each triangle's footprint, shared read-only by the
// tile workers.
struct BuildInput {
  // Triangle t uses entries 3t to 3t+2 of triangles and entry t of footprints; BuildTile relies on
  // both arrays keeping this order.
  std::vector<float> vertices;        // x, y, z per vertex
  std::vector<int> triangles;         // three vertex indices per triangle
  std::vector<glm::vec4> footprints;  // per triangle: min x, min z, max x, max z
  float boundsMin[3] = {};
  float boundsMax[3] = {};
  int tilesX = 0;
  int tilesZ = 0;
};

// One finished tile: Detour data owned through dtFree until handed to the mesh.
struct TileData {
  unsigned char* data = nullptr;
  int size = 0;
  int x = 0;
  int z = 0;

  TileData() = default;
  TileData(const TileData&) = delete;
  TileData& operator=(const TileData&) = delete;
  // The members are already null and zero when the swap runs, so the source ends up owning
  // nothing.
  TileData(TileData&& other) noexcept { *this = std::move(other); }
  // Swapping hands this object's old buffer to the source, whose destructor frees it; no buffer is
  // lost or freed twice.
  TileData& operator=(TileData&& other) noexcept {
    std::swap(data, other.data);
    std::swap(size, other.size);
    x = other.x;
    z = other.z;
    return *this;
  }
  ~TileData() { dtFree(data); }
  // Gives up ownership without freeing, for use once the mesh has accepted the buffer; size keeps
  // its old value.
  unsigned char* Release() { return std::exchange(data, nullptr); }
};

// Converts metres to the voxel counts Recast wants. Height and radius round up and climb rounds
// down, so rounding never makes the agent smaller or a better climber than asked. With the default
// settings the height is 1.8 / 0.1 = 18 voxels, the climb 4 and the radius 2.
rcConfig TileConfig(const NavMeshBuildDef& def) {
  rcConfig config{};
  config.cs = def.cellSize;
  config.ch = def.cellHeight;
  config.walkableSlopeAngle = def.agentMaxSlope;
  config.walkableHeight = static_cast<int>(std::ceil(def.agentHeight / def.cellHeight));
  config.walkableClimb = static_cast<int>(std::floor(def.agentMaxClimb / def.cellHeight));
  config.walkableRadius = static_cast<int>(std::ceil(def.agentRadius / def.cellSize));
  config.maxEdgeLen = static_cast<int>(def.edgeMaxLength / def.cellSize);
  config.maxSimplificationError = def.edgeMaxError;
  // The settings give the side of a square in cells while Recast wants its area: the default sides
  // 8 and 20 become 64 and 400 cells.
  config.minRegionArea = static_cast<int>(def.regionMinSize * def.regionMinSize);
  config.mergeRegionArea = static_cast<int>(def.regionMergeSize * def.regionMergeSize);
  config.maxVertsPerPoly = def.vertsPerPoly;
  config.tileSize = def.tileSize;
  config.borderSize = config.walkableRadius + 3;  // voxels beyond the tile so that edges match up
  // The border lies on both sides of the tile: a radius of 2 gives a border of 5, so a 64 cell
  // tile is built on a 74 by 74 grid.
  config.width = config.tileSize + config.borderSize * 2;
  config.height = config.tileSize + config.borderSize * 2;
  // A distance of 0 tells Recast to add no height samples, so settings below 0.9 cells turn
  // sampling off instead of making it very dense.
  config.detailSampleDist = def.detailSampleDistance < 0.9f ? 0 : def.cellSize * def.detailSampleDistance;
  config.detailSampleMaxError = def.cellHeight * def.detailSampleMaxError;
  return config;
}

// Per-worker scratch, reused from tile to tile.
struct TileScratch {
  std::vector<int> triangles;
  std::vector<unsigned char> areas;
};

// Returns false so that a build step can log and leave in one statement.
bool Fail(int tileX, int tileZ, const char* step) {
  Log::Warningf("navigation mesh tile ({}, {}): Recast could not {}; the tile is left empty", tileX, tileZ,
                step);
  return false;
}

// Runs the Recast stages for one tile, each feeding the next, and writes the result to `out`. True
// with out.data still null means the tile has nothing to walk on, which is no error; false means a
// step failed and was logged. Input is only read, so several threads may run this at once as long
// as each has its own scratch and out.
bool BuildTile(const BuildInput& input, const NavMeshBuildDef& def, int tileX, int tileZ,
               TileScratch& scratch, TileData& out) {
  // False turns off Recast's own logging and timers; Fail names the step that went wrong.
  rcContext context(false);
  rcConfig config = TileConfig(def);
  const float tileWidth = static_cast<float>(config.tileSize) * config.cs;
  const float border = static_cast<float>(config.borderSize) * config.cs;
  rcVcopy(config.bmin, input.boundsMin);
  rcVcopy(config.bmax, input.boundsMax);
  // Only x and z are narrowed to the tile and widened by the border; y keeps the full height of
  // the input. With the defaults a tile is 64 * 0.2 = 12.8 m wide and the border 1 m, so tile 1
  // spans 11.8 to 26.6 m from the input's minimum.
  config.bmin[0] = input.boundsMin[0] + static_cast<float>(tileX) * tileWidth - border;
  config.bmin[2] = input.boundsMin[2] + static_cast<float>(tileZ) * tileWidth - border;
  config.bmax[0] = input.boundsMin[0] + static_cast<float>(tileX + 1) * tileWidth + border;
  config.bmax[2] = input.boundsMin[2] + static_cast<float>(tileZ + 1) * tileWidth + border;

  scratch.triangles.clear();
  for (std::size_t t = 0; t < input.footprints.size(); ++t) {
    const glm::vec4& f = input.footprints[t];
    // In a footprint y holds the minimum z, z the maximum x and w the maximum z. The test is
    // against the padded bounds, so geometry just outside the tile still shapes its edge, and one
    // triangle can go into several tiles.
    if (f.x > config.bmax[0] || f.z < config.bmin[0] || f.y > config.bmax[2] || f.w < config.bmin[2])
      continue;
    scratch.triangles.insert(scratch.triangles.end(), &input.triangles[3 * t], &input.triangles[3 * t] + 3);
  }
  const int triangleCount = static_cast<int>(scratch.triangles.size() / 3);
  if (triangleCount == 0) return true;
  const int vertexCount = static_cast<int>(input.vertices.size() / 3);
  // Every triangle starts as unwalkable; the marking step below changes only those within the
  // slope limit. Steep ones are still rasterized, since they block the way.
  scratch.areas.assign(static_cast<std::size_t>(triangleCount), RC_NULL_AREA);

  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax,
                                     config.cs, config.ch)) {
    return Fail(tileX, tileZ, "allocate the heightfield");
  }
  rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, input.vertices.data(), vertexCount,
                          scratch.triangles.data(), triangleCount, scratch.areas.data());
  if (!rcRasterizeTriangles(&context, input.vertices.data(), vertexCount, scratch.triangles.data(),
                            scratch.areas.data(), triangleCount, *solid, config.walkableClimb)) {
    return Fail(tileX, tileZ, "rasterize the triangles");
  }
  // The order matters: low obstacles are first made walkable where an agent can step onto them,
  // and the next two filters then remove ledges and spans without headroom, including any the
  // first one has just opened.
  rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
  rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);

  CompactHeightfield compact(rcAllocCompactHeightfield());
  if (!compact ||
      !rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact)) {
    return Fail(tileX, tileZ, "build the compact heightfield");
  }
  // The compact form holds all that later stages need, so the voxel spans are freed before those
  // stages allocate their own memory.
  solid.reset();
  // Erosion must come before the regions, because it pulls the walkable area back from walls by
  // the agent radius; the regions are then grown from the distance field of what is left.
  if (!rcErodeWalkableArea(&context, config.walkableRadius, *compact)) return Fail(tileX, tileZ, "erode");
  if (!rcBuildDistanceField(&context, *compact)) return Fail(tileX, tileZ, "build the distance field");
  if (!rcBuildRegions(&context, *compact, config.borderSize, config.minRegionArea, config.mergeRegionArea)) {
    return Fail(tileX, tileZ, "build regions");
  }
  ContourSet contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours)) {
    return Fail(tileX, tileZ, "build contours");
  }
  if (contours->nconts == 0) return true;
  PolyMesh polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polys)) {
    return Fail(tileX, tileZ, "build polygons");
  }
  PolyMeshDetail detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&context, *polys, *compact, config.detailSampleDist,
                                        config.detailSampleMaxError, *detail)) {
    return Fail(tileX, tileZ, "build the detail mesh");
  }
  if (polys->npolys == 0) return true;
  // Recast marks unused polygon corners with 0xffff, so no real vertex index may reach that value.
  if (polys->nverts >= 0xffff)
    return Fail(tileX, tileZ, "fit the tile's vertices in 16 bits (use smaller tiles)");
  for (int i = 0; i < polys->npolys; ++i) {
    // The flag must be set here, because Detour's query filter rejects a polygon whose flags are
    // 0.
    polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? nav::kWalkableFlag : 0;
  }

  // Fields not set below stay zero, so the tile gets no off-mesh connections.
  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // Detour takes these three in metres, so they come from def and not from the voxel counts in
  // config.
  params.walkableHeight = def.agentHeight;
  params.walkableRadius = def.agentRadius;
  params.walkableClimb = def.agentMaxClimb;
  params.tileX = tileX;
  // Detour calls the second grid axis y; here it runs along world z.
  params.tileY = tileZ;
  // These bounds no longer include the border, which Recast took off while building the contours,
  // so neighbouring tiles meet exactly.
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = config.cs;
  params.ch = config.ch;
  params.buildBvTree = true;
  // The buffer comes from dtAlloc, which is why TileData releases it with dtFree.
  if (!dtCreateNavMeshData(&params, &out.data, &out.size))
    return Fail(tileX, tileZ, "write Detour tile data");
  out.x = tileX;
  out.z = tileZ;
  return true;
}

int WorkerCount(const NavMeshBuildDef& def, int tiles) {
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // A count of zero or less means one worker per hardware thread. There are never more workers
  // than tiles, so 8 threads with 3 tiles give 3; the inner max keeps the upper limit from falling
  // below the lower when there are no tiles.
  return std::clamp(def.buildThreads > 0 ? def.buildThreads : hardware, 1, std::max(tiles, 1));
}

// Returns one slot per tile, row by row along x. A slot depends only on its index and not on which
// thread filled it, so the tiles reach the mesh in the same order whatever the thread count.
std::vector<TileData> BuildTiles(const BuildInput& input, const NavMeshBuildDef& def) {
  const int tileCount = input.tilesX * input.tilesZ;
  std::vector<TileData> tiles(static_cast<std::size_t>(tileCount));
  std::atomic<int> next{0};
  const auto work = [&] {
    TileScratch scratch;
    // The atomic counter hands each index to exactly one worker, so slots need no lock, and a
    // worker that draws cheap tiles simply takes more of them.
    for (int index = next++; index < tileCount; index = next++) {
      // With 10 tiles along x, index 23 is tile (3, 2). The result is ignored because Fail has
      // already logged it and the slot's null data tells Build to skip the tile.
      BuildTile(input, def, index % input.tilesX, index / input.tilesX, scratch,
                tiles[static_cast<std::size_t>(index)]);
    }
  };
  std::vector<std::jthread> workers;
  const int workerCount = WorkerCount(def, tileCount);
  // Starts at 1 because the calling thread is a worker too; with one worker no thread is started.
  for (int i = 1; i < workerCount; ++i) workers.emplace_back(work);
  work();
  return tiles;
}

// The smallest number of bits whose power of two is at least value: 70 gives 7, since 64 is too
// small and 128 is enough; 0 and 1 both give 0.
int Log2Ceil(int value) {
  int bits = 0;
  while ((1 << bits) < value) ++bits;
  return bits;
}

// [SECTION] Cache file: fields, tiles, then a checksum of everything before it

constexpr std::uint32_t kCacheMagic = 0x564e534f;  // "OSNV"
// Stored in the header and also mixed into SettingsHash, so raising it makes LoadBytes refuse
// files written under the old number.
constexpr std::uint32_t kCacheVersion = 1;

// Passing an earlier result as `hash` continues it, so separate blocks hash as if they lay end to
// end.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash = 14695981039346656037ull) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// Larger than any arena's mesh by far; a bigger file is not one of ours.
constexpr std::size_t kMaxCacheBytes = 256u << 20;

// A new field that shapes the mesh must be added here, or a cache made with another value of it
// would be accepted. The values are hashed bit by bit, so even a tiny change in a float counts as
// another setting.
std::uint64_t SettingsHash(const NavMeshBuildDef& def) {
  // Every field that changes the mesh; the thread count does not.
  const float floats[] = {def.cellSize,      def.cellHeight,           def.agentRadius,
                          def.agentHeight,   def.agentMaxClimb,        def.agentMaxSlope,
                          def.regionMinSize, def.regionMergeSize,      def.edgeMaxLength,
                          def.edgeMaxError,  def.detailSampleDistance, def.detailSampleMaxError};
  const int ints[] = {def.vertsPerPoly, def.tileSize, static_cast<int>(kCacheVersion)};
  return Fnv1a(ints, sizeof(ints), Fnv1a(floats, sizeof(floats)));
}

// Copies the value's raw bytes in the machine's own byte order, so T must be trivially copyable
// and Reader must read the same type back.
template <typename T>
void Append(std::vector<char>& out, const T& value) {
  const std::size_t at = out.size();
  out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, &value, sizeof(T));
}

// Bounds-checked reads from the file image.
struct Reader {
  std::string_view bytes;
  std::size_t offset = 0;
  std::size_t end = 0;

  template <typename T>
  bool Read(T& value) {
    // offset never passes end, so this subtraction cannot wrap, as offset + sizeof(T) might. A
    // failed read changes neither value nor offset.
    if (end - offset < sizeof(T)) return false;
    // Fields follow tiles of any length and may be unaligned, so they are copied and not read
    // through a cast pointer.
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    offset += sizeof(T);
    return true;
  }
};

}  // namespace

std::uint64_t NavCacheChecksum(std::string_view bytes) {
  return Fnv1a(bytes.data(), bytes.size());
}

// Freeing the mesh also frees the tile buffers it was given with DT_TILE_FREE_DATA.
void NavMesh::MeshDeleter::operator()(dtNavMesh* mesh) const {
  dtFreeNavMesh(mesh);
}

NavMesh::NavMesh() {
  nav::InstallAllocationCounter();
}
NavMesh::~NavMesh() = default;
// The Detour mesh stays at its address when a NavMesh moves, so pointers from Detour() remain
// valid and now belong to the new owner; the source is left without a mesh.
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

bool NavMesh::Build(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices,
                    const NavMeshBuildDef& def) {
  // Frees the old mesh, so pointers taken from Detour() before this call dangle, even if the build
  // then fails.
  mesh_.reset();
  def_ = def;
  if (def_.vertsPerPoly < 3 || def_.vertsPerPoly > DT_VERTS_PER_POLYGON) {
    Log::Warningf("navigation mesh: {} vertices per polygon is outside 3..{}; using {}", def_.vertsPerPoly,
                  DT_VERTS_PER_POLYGON, DT_VERTS_PER_POLYGON);
    def_.vertsPerPoly = DT_VERTS_PER_POLYGON;
  }
  // Written as !(x > 0) so that NaN is refused as well.
  if (!(def_.cellSize > 0) || !(def_.cellHeight > 0) || def_.tileSize < 8) {
    Log::Warningf(
        "navigation mesh: cell size {}, cell height {} and tile size {} cannot make a mesh; not built",
        def_.cellSize, def_.cellHeight, def_.tileSize);
    return false;
  }
  // Must pass before the footprint loop, which indexes vertices unchecked. As an empty index list
  // is refused too, it also ensures at least one vertex for the bounds.
  const bool indicesValid = std::all_of(indices.begin(), indices.end(),
                                        [&](std::uint32_t index) { return index < vertices.size(); });
  if (indices.empty() || indices.size() % 3 != 0 || !indicesValid) {
    Log::Warningf("navigation mesh: {} vertices and {} indices are no triangle list; not built",
                  vertices.size(), indices.size());
    return false;
  }

  BuildInput input;
  input.vertices.reserve(vertices.size() * 3);
  for (const glm::vec3& v : vertices) input.vertices.insert(input.vertices.end(), {v.x, v.y, v.z});
  input.triangles.assign(indices.begin(), indices.end());
  input.footprints.reserve(indices.size() / 3);
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    const glm::vec3 &a = vertices[indices[t]], &b = vertices[indices[t + 1]], &c = vertices[indices[t + 2]];
    input.footprints.push_back({std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
                                std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z})});
  }
  // The bounds take in every vertex, used or not, so a stray one far away enlarges the tile grid.
  rcCalcBounds(input.vertices.data(), static_cast<int>(vertices.size()), input.boundsMin, input.boundsMax);
  int gridWidth = 0;
  int gridDepth = 0;
  rcCalcGridSize(input.boundsMin, input.boundsMax, def_.cellSize, &gridWidth, &gridDepth);
  // Rounds up so that a partly filled last tile counts: 130 cells at 64 per tile give (130 + 63) /
  // 64 = 3 tiles.
  input.tilesX = (gridWidth + def_.tileSize - 1) / def_.tileSize;
  input.tilesZ = (gridDepth + def_.tileSize - 1) / def_.tileSize;

  // Tile and polygon indices share 22 bits of Detour's 32 bit polygon reference, because init
  // fails unless 10 are left for the salt. 70 tiles take 7 bits, which gives room for 128 tiles of
  // up to 32768 polygons; the cap of 14 bits allows at most 16384 tiles.
  const int tileBits = std::min(Log2Ceil(input.tilesX * input.tilesZ), 14);
  dtNavMeshParams params{};
  rcVcopy(params.orig, input.boundsMin);
  params.tileWidth = static_cast<float>(def_.tileSize) * def_.cellSize;
  params.tileHeight = params.tileWidth;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);
  if (input.tilesX * input.tilesZ > params.maxTiles) {
    Log::Warningf("navigation mesh: {}x{} tiles exceed the {} a mesh can hold; use larger tiles. Not built",
                  input.tilesX, input.tilesZ, params.maxTiles);
    return false;
  }

  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    Log::Warning("navigation mesh: Detour could not create the tiled mesh; not built");
    return false;
  }
  for (TileData& tile : BuildTiles(input, def_)) {
    if (!tile.data) continue;
    // On success the mesh owns the buffer and will free it. On refusal ownership stays with
    // `tile`, whose destructor frees it, and the rest of the mesh is still built.
    if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      Log::Warningf("navigation mesh tile ({}, {}): Detour refused the tile; left empty", tile.x, tile.z);
      continue;
    }
    // Without this both the mesh and the TileData would free the same buffer.
    tile.Release();
  }
  // Has to come before the count below, which reads mesh_. A mesh without polygons only earns a
  // warning and still counts as built.
  mesh_ = std::move(mesh);
  if (PolygonCount() == 0) {
    Log::Warningf(
        "navigation mesh: {} triangles gave no walkable polygon for agents of radius {} m and height {} m",
        indices.size() / 3, def_.agentRadius, def_.agentHeight);
  }
  return true;
}

int NavMesh::PolygonCount() const {
  if (!mesh_) return 0;
  // The const reference is needed: on a non-const mesh the call would pick Detour's private
  // getTile overload and not compile. Slots without a tile have a null header.
  const dtNavMesh& mesh = *mesh_;
  int count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

// Counts by the same test as the loop in Save, which writes this number ahead of the tiles; if the
// two differed, LoadBytes would refuse the file.
int NavMesh::TileCount() const {
  if (!mesh_) return 0;
  const dtNavMesh& mesh = *mesh_;
  int count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header && tile->dataSize > 0) ++count;
  }
  return count;
}

bool NavMesh::Save(const std::filesystem::path& path, std::uint64_t layoutHash) const {
  if (!mesh_) {
    Log::Warningf("navigation cache {}: there is no mesh to save; nothing written", LogValue(path.string()));
    return false;
  }
  const dtNavMesh& mesh = *mesh_;
  std::vector<char> bytes;
  // The fields up to the tile count take 4 + 4 + 8 + 8 + 28 + 4 = 56 bytes, and LoadBytes reads
  // them in this order. With the 8 byte checksum, a mesh without tiles makes a 64 byte file.
  Append(bytes, kCacheMagic);
  Append(bytes, kCacheVersion);
  Append(bytes, layoutHash);
  Append(bytes, SettingsHash(def_));
  Append(bytes, *mesh.getParams());
  Append(bytes, static_cast<std::int32_t>(TileCount()));
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header || tile->dataSize <= 0) continue;
    Append(bytes, static_cast<std::int32_t>(tile->dataSize));
    bytes.insert(bytes.end(), tile->data, tile->data + tile->dataSize);
  }
  // The checksum is computed before Append grows the buffer, so it covers everything except
  // itself.
  Append(bytes, NavCacheChecksum(std::string_view(bytes.data(), bytes.size())));

  std::error_code error;
  // An error here is not checked on its own, because a missing directory makes the write below
  // fail.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  // Write beside the file and rename, so a crash mid-write never leaves a half file under its name.
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  const auto fail = [&](const std::string& why) {
    Log::Warningf("navigation cache {}: {}; the mesh is not cached, the session goes on with it",
                  LogValue(path), why);
    // `why` is already a finished string, so reusing `error` here cannot lose the message.
    std::filesystem::remove(temporary, error);
    return false;
  };
  if (std::filesystem::is_directory(path, error)) return fail("a directory is in the way");
  {
    // A failed open needs no test of its own: writing to an unopened stream sets its error state,
    // which the check after close sees.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes; a full disk shows only here.
    file.close();
    if (!file) return fail("could not write the file");
  }
  std::filesystem::rename(temporary, path, error);
  if (error) return fail(fmt::format("could not replace the file ({})", error.message()));
  return true;
}

bool NavMesh::Load(const std::filesystem::path& path, std::uint64_t layoutHash, const NavMeshBuildDef& def) {
  mesh_.reset();
  def_ = def;
  const data::FileBytes file = data::ReadFileBytes(path, kMaxCacheBytes);
  // A missing file is normal on a first run, so it is logged as information and not as a warning.
  if (file.status == data::FileStatus::Missing) {
    Log::Infof("navigation cache {}: no such file", LogValue(path));
    return false;
  }
  if (file.status != data::FileStatus::Read) {
    Log::Warningf("navigation cache {}: {}; the file is not used", LogValue(path), file.reason);
    return false;
  }
  return LoadBytes(file.bytes, path.string(), layoutHash, def);
}

// Checks from the outside in: checksum, file kind, version, keys, mesh header, then each tile, so
// a number is used only after the checks it depends on. Tiles go into a local mesh, and any
// rejection frees it with all the tiles added so far.
bool NavMesh::LoadBytes(std::string_view bytes, std::string_view source, std::uint64_t layoutHash,
                        const NavMeshBuildDef& def) {
  mesh_.reset();
  def_ = def;
  const auto reject = [&](const std::string& why) {
    Log::Warningf("navigation cache {}: {}; the file is not used", LogValue(source), why);
    mesh_.reset();
    return false;
  };
  constexpr std::size_t kChecksumSize = sizeof(std::uint64_t);
  if (bytes.size() < kChecksumSize) return reject("the file is truncated");
  // The reader stops before the checksum, so no field or tile can run into it.
  Reader reader{bytes, 0, bytes.size() - kChecksumSize};
  std::uint64_t storedChecksum = 0;
  std::memcpy(&storedChecksum, bytes.data() + reader.end, kChecksumSize);
  if (NavCacheChecksum(bytes.substr(0, reader.end)) != storedChecksum)
    return reject("the checksum does not match (corrupt file)");

  std::uint32_t magic = 0;
  std::uint32_t version = 0;
  std::uint64_t storedLayout = 0;
  std::uint64_t storedSettings = 0;
  dtNavMeshParams params{};
  std::int32_t tileCount = 0;
  if (!reader.Read(magic) || !reader.Read(version) || magic != kCacheMagic)
    return reject("not a navigation cache");
  if (version != kCacheVersion) return reject(fmt::format("version {} is not {}", version, kCacheVersion));
  // Read only once the version matches, since the version decides what these bytes mean.
  if (!reader.Read(storedLayout) || !reader.Read(storedSettings) || !reader.Read(params) ||
      !reader.Read(tileCount)) {
    return reject("the header is truncated");
  }
  if (storedLayout != layoutHash) {
    return reject(fmt::format("it was made for layout {:016x}, not {:016x}", storedLayout, layoutHash));
  }
  if (storedSettings != SettingsHash(def)) return reject("it was made with other build settings");
  // Must come before init, which allocates its tile table from maxTiles.
  if (std::string problem = CheckNavMeshParams(params, def); !problem.empty())
    return reject(fmt::format("the mesh header is invalid: {}", problem));
  if (tileCount < 0 || tileCount > params.maxTiles)
    return reject(fmt::format("{} tiles do not fit a mesh of {}", tileCount, params.maxTiles));

  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params)))
    return reject("Detour could not create a mesh from its header");
  for (std::int32_t i = 0; i < tileCount; ++i) {
    std::int32_t size = 0;
    // The sign is tested before the cast, which would turn -1 into a huge unsigned size.
    if (!reader.Read(size) || size <= 0 || reader.end - reader.offset < static_cast<std::size_t>(size)) {
      return reject(fmt::format("tile {} is truncated", i));
    }
    const auto* tileBytes = reinterpret_cast<const unsigned char*>(bytes.data() + reader.offset);
    const std::span<const unsigned char> tile(tileBytes, static_cast<std::size_t>(size));
    reader.offset += static_cast<std::size_t>(size);
    // Detour trusts every number in a tile; one that does not fit its bytes must never reach it.
    if (std::string problem = CheckNavTileData(tile, params); !problem.empty())
      return reject(fmt::format("tile {} is invalid: {}", i, problem));
    // Detour writes links into the tile and later frees it with dtFree, so it gets its own dtAlloc
    // copy and not a pointer into the caller's bytes.
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
    if (!data) return reject(fmt::format("no memory for tile {}", i));
    std::memcpy(data, tile.data(), tile.size());
    // Detour also refuses a second tile for a grid cell already taken. Unlike Build, which skips a
    // refused tile, this rejects the whole file. The buffer is still ours after a refusal, hence
    // the dtFree.
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return reject(fmt::format("Detour refused tile {}", i));
    }
  }
  if (reader.offset != reader.end) return reject("there are bytes after the last tile");
  mesh_ = std::move(mesh);
  return true;
}

// The geometry is never compared with the file, so the caller must pass another layoutHash
// whenever it changes, or the old mesh is loaded. A failed save costs only the cache: the mesh is
// kept and the result is still Built.
NavMeshSource NavMesh::LoadOrBuild(const std::filesystem::path& path, std::uint64_t layoutHash,
                                   const NavGeometry& geometry, const NavMeshBuildDef& def) {
  if (Load(path, layoutHash, def)) return NavMeshSource::Loaded;
  if (!Build(geometry, def)) return NavMeshSource::None;
  if (Save(path, layoutHash))
    Log::Infof("navigation cache {}: built {} polygons and saved", LogValue(path.string()), PolygonCount());
  return NavMeshSource::Built;
}

}  // namespace engine
