#include "engine/nav/nav_tile_check.h"

#include "engine/nav/navmesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace engine {
namespace {

constexpr int kMaxTiles = 1 << 14;  // what NavMesh::Build ever asks for
constexpr int kMaxPolys = 1 << 22;
// Metres from the origin. Detour squares distances in floats and takes "nearer than FLT_MAX" as
// found, so a vertex so far out that the square overflows would leave it with no nearest edge.
constexpr float kMaxCoordinate = 1e6f;

// Bits of an index below `count`, as Detour counts them (of the next power of two).
int BitsFor(int count) {
  int bits = 0;
  while ((std::int64_t{1} << bits) < count) ++bits;
  return bits;
}

bool Finite(std::span<const float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The tile's arrays as Detour lays them out after the header, each padded to 4 bytes.
struct TileLayout {
  std::size_t verts = 0, polys = 0, links = 0, detailMeshes = 0, detailVerts = 0, detailTris = 0, bvTree = 0,
              offMeshCons = 0, end = 0;
};

std::size_t Align4(std::size_t size) {
  return (size + 3) & ~std::size_t{3};
}

TileLayout LayoutOf(const dtMeshHeader& h) {
  // Counts are checked non-negative and no larger than the tile first, so none of this overflows.
  TileLayout at;
  at.verts = Align4(sizeof(dtMeshHeader));
  at.polys = at.verts + Align4(sizeof(float) * 3 * std::size_t(h.vertCount));
  at.links = at.polys + Align4(sizeof(dtPoly) * std::size_t(h.polyCount));
  at.detailMeshes = at.links + Align4(sizeof(dtLink) * std::size_t(h.maxLinkCount));
  at.detailVerts = at.detailMeshes + Align4(sizeof(dtPolyDetail) * std::size_t(h.detailMeshCount));
  at.detailTris = at.detailVerts + Align4(sizeof(float) * 3 * std::size_t(h.detailVertCount));
  at.bvTree = at.detailTris + Align4(4 * std::size_t(h.detailTriCount));
  at.offMeshCons = at.bvTree + Align4(sizeof(dtBVNode) * std::size_t(h.bvNodeCount));
  at.end = at.offMeshCons + Align4(sizeof(dtOffMeshConnection) * std::size_t(h.offMeshConCount));
  return at;
}

// Copies element `i` of the array at byte `offset` out of the tile (the bytes need not be aligned).
template <typename T>
T Element(std::span<const unsigned char> tile, std::size_t offset, std::size_t i) {
  T value;
  std::memcpy(&value, tile.data() + offset + i * sizeof(T), sizeof(T));
  return value;
}

// True when the `count` points (x, y, z) at `offset` are finite and within kMaxCoordinate.
bool Bounded(std::span<const unsigned char> tile, std::size_t offset, int count) {
  for (std::size_t i = 0; i < std::size_t(count) * 3; ++i) {
    const float v = Element<float>(tile, offset, i);
    if (!(std::fabs(v) <= kMaxCoordinate)) return false;
  }
  return true;
}

std::string CheckHeader(const dtMeshHeader& h, std::size_t size) {
  if (h.magic != DT_NAVMESH_MAGIC) return "it is not Detour tile data";
  if (h.version != DT_NAVMESH_VERSION)
    return fmt::format("tile data version {} is not {}", h.version, DT_NAVMESH_VERSION);
  const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  for (int count : counts) {
    if (count < 0 || std::size_t(count) > size)
      return fmt::format("a count of {} does not fit {} bytes", count, size);
  }
  // Detour threads its free list of links through the last one, so there must be one.
  if (h.polyCount < 1 || h.maxLinkCount < 1) return "it has no polygons or no links";
  if (h.polyCount > kMaxPolys) return fmt::format("{} polygons are more than a tile holds", h.polyCount);
  if (h.vertCount > 0xffff) return fmt::format("{} vertices do not fit 16-bit indices", h.vertCount);
  if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount)
    return fmt::format("off-mesh polygons start at {} of {}", h.offMeshBase, h.polyCount);
  const float scalars[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bvQuantFactor};
  if (!Finite(scalars) || !Finite(h.bmin) || !Finite(h.bmax)) return "its sizes or bounds are not finite";
  const std::size_t expected = LayoutOf(h).end;
  if (expected != size) return fmt::format("its counts need {} bytes, the tile has {}", expected, size);
  return {};
}

std::string CheckPolygons(std::span<const unsigned char> tile, const dtMeshHeader& h, const TileLayout& at) {
  if (!Bounded(tile, at.verts, h.vertCount) || !Bounded(tile, at.detailVerts, h.detailVertCount))
    return fmt::format("a vertex is not finite or lies beyond {} m", kMaxCoordinate);
  for (int i = 0; i < h.polyCount; ++i) {
    const auto poly = Element<dtPoly>(tile, at.polys, std::size_t(i));
    const bool offMesh = poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
    if (!offMesh && poly.getType() != DT_POLYTYPE_GROUND)
      return fmt::format("polygon {} has unknown type {}", i, poly.getType());
    if (offMesh ? poly.vertCount != 2 : poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
      return fmt::format("polygon {} has {} vertices", i, poly.vertCount);
    if (!offMesh && i >= h.detailMeshCount) return fmt::format("polygon {} has no detail mesh", i);
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount)
        return fmt::format("polygon {} uses vertex {} of {}", i, poly.verts[j], h.vertCount);
      const unsigned short neighbour = poly.neis[j];
      if (neighbour != 0 && (neighbour & DT_EXT_LINK) == 0 && neighbour - 1 >= h.polyCount)
        return fmt::format("polygon {} borders polygon {} of {}", i, neighbour - 1, h.polyCount);
    }
  }
  return {};
}

// Twice the signed area of the triangle a, b, c seen from above (x, z), as Detour's dtTriArea2D.
float TriArea2D(const float* a, const float* b, const float* c) {
  return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

// Detour walks a ray from polygon to polygon through shared edges and stops only when it leaves the
// mesh; it assumes that each polygon is convex and that a neighbour shares the edge back. A ray
// through polygons that break either can turn round forever.
std::string CheckShapes(std::span<const unsigned char> tile, const dtMeshHeader& h, const TileLayout& at) {
  const auto vertex = [&](unsigned short index) {
    std::array<float, 3> v;
    for (std::size_t k = 0; k < 3; ++k) v[k] = Element<float>(tile, at.verts, std::size_t(index) * 3 + k);
    return v;
  };
  for (int i = 0; i < h.polyCount; ++i) {
    const auto poly = Element<dtPoly>(tile, at.polys, std::size_t(i));
    if (poly.getType() != DT_POLYTYPE_GROUND) continue;
    const int n = poly.vertCount;
    bool turnsLeft = false, turnsRight = false;
    for (int j = 0; j < n; ++j) {
      const auto a = vertex(poly.verts[j]), b = vertex(poly.verts[(j + 1) % n]),
                 c = vertex(poly.verts[(j + 2) % n]);
      const float area = TriArea2D(a.data(), b.data(), c.data());
      turnsLeft = turnsLeft || area < 0;
      turnsRight = turnsRight || area > 0;
    }
    if (turnsLeft == turnsRight) return fmt::format("polygon {} is not convex", i);
    for (int j = 0; j < n; ++j) {
      const unsigned short neighbour = poly.neis[j];
      if (neighbour == 0 || (neighbour & DT_EXT_LINK) != 0) continue;
      const auto other = Element<dtPoly>(tile, at.polys, std::size_t(neighbour - 1));
      bool sharesBack = false;
      for (int k = 0; k < other.vertCount; ++k) {
        sharesBack = sharesBack || (other.neis[k] == i + 1 && other.verts[k] == poly.verts[(j + 1) % n] &&
                                    other.verts[(k + 1) % other.vertCount] == poly.verts[j]);
      }
      if (other.getType() != DT_POLYTYPE_GROUND || !sharesBack)
        return fmt::format("polygon {} borders polygon {}, which does not border it back", i, neighbour - 1);
    }
  }
  return {};
}

std::string CheckDetail(std::span<const unsigned char> tile, const dtMeshHeader& h, const TileLayout& at) {
  const int detailed = std::min(h.polyCount, h.detailMeshCount);
  for (int i = 0; i < detailed; ++i) {
    const auto poly = Element<dtPoly>(tile, at.polys, std::size_t(i));
    if (poly.getType() != DT_POLYTYPE_GROUND) continue;
    const auto detail = Element<dtPolyDetail>(tile, at.detailMeshes, std::size_t(i));
    if (std::uint64_t(detail.vertBase) + detail.vertCount > std::uint64_t(h.detailVertCount) ||
        std::uint64_t(detail.triBase) + detail.triCount > std::uint64_t(h.detailTriCount)) {
      return fmt::format("detail mesh {} reaches past the detail vertices or triangles", i);
    }
    // The nearest point outside a polygon is searched on its detail triangles' edges on the
    // polygon's boundary; Detour takes it for granted that there is one.
    bool boundary = false;
    for (unsigned t = 0; t < detail.triCount; ++t) {
      const std::size_t tri = (std::size_t(detail.triBase) + t) * 4;
      for (std::size_t k = 0; k < 3; ++k) {
        const unsigned char index = tile[at.detailTris + tri + k];
        if (index >= poly.vertCount + detail.vertCount)
          return fmt::format("detail triangle {} of polygon {} uses vertex {}", t, i, index);
        boundary = boundary || (dtGetDetailTriEdgeFlags(tile[at.detailTris + tri + 3], int(k)) &
                                DT_DETAIL_EDGE_BOUNDARY) != 0;
      }
    }
    if (!boundary) return fmt::format("the detail triangles of polygon {} have no edge on its boundary", i);
  }
  return {};
}

std::string CheckTree(std::span<const unsigned char> tile, const dtMeshHeader& h, const TileLayout& at) {
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const auto node = Element<dtBVNode>(tile, at.bvTree, std::size_t(i));
    if (node.i >= 0 && node.i >= h.polyCount)
      return fmt::format("tree node {} names polygon {} of {}", i, node.i, h.polyCount);
    // A negative index is how far the walk skips; it must land inside the tree or just past it.
    if (node.i < 0 && (node.i == INT32_MIN || std::int64_t(i) - node.i > h.bvNodeCount))
      return fmt::format("tree node {} skips {} nodes of {}", i, -std::int64_t(node.i), h.bvNodeCount);
  }
  return {};
}

std::string CheckOffMeshConnections(std::span<const unsigned char> tile, const dtMeshHeader& h,
                                    const TileLayout& at) {
  for (int i = 0; i < h.offMeshConCount; ++i) {
    const auto connection = Element<dtOffMeshConnection>(tile, at.offMeshCons, std::size_t(i));
    if (connection.poly >= h.polyCount)
      return fmt::format("off-mesh connection {} names polygon {}", i, connection.poly);
    const auto poly = Element<dtPoly>(tile, at.polys, connection.poly);
    if (poly.getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
      return fmt::format("off-mesh connection {} names ground polygon {}", i, connection.poly);
    if (!Finite(connection.pos) || !std::isfinite(connection.rad))
      return fmt::format("off-mesh connection {} is not finite", i);
  }
  return {};
}

}  // namespace

std::string CheckNavMeshParams(const dtNavMeshParams& params, const NavMeshBuildDef& def) {
  if (!Finite(params.orig)) return "its origin is not finite";
  if (params.maxTiles < 1 || params.maxTiles > kMaxTiles || params.maxPolys < 1 ||
      params.maxPolys > kMaxPolys)
    return fmt::format("{} tiles of {} polygons is not a mesh this engine builds", params.maxTiles,
                       params.maxPolys);
  // A polygon reference packs salt, tile and polygon bits into 32; Detour checks that at least 10
  // are left for the salt, but with an unsigned subtraction, so fields that overlap slip through.
  if (BitsFor(params.maxTiles) + BitsFor(params.maxPolys) > 22)
    return fmt::format("{} tiles of {} polygons do not fit a polygon reference", params.maxTiles,
                       params.maxPolys);
  const float tileWidth = static_cast<float>(def.tileSize) * def.cellSize;
  if (params.tileWidth != tileWidth || params.tileHeight != tileWidth)
    return fmt::format("its tiles are {} x {} m, not {} m", params.tileWidth, params.tileHeight, tileWidth);
  return {};
}

std::string CheckNavTileData(std::span<const unsigned char> tile, const dtNavMeshParams& params) {
  if (tile.size() < sizeof(dtMeshHeader))
    return fmt::format("{} bytes cannot hold a tile header", tile.size());
  dtMeshHeader header;
  std::memcpy(&header, tile.data(), sizeof header);
  if (std::string problem = CheckHeader(header, tile.size()); !problem.empty()) return problem;
  if (header.polyCount > params.maxPolys)
    return fmt::format("{} polygons are more than the mesh's {} a tile", header.polyCount, params.maxPolys);
  const TileLayout at = LayoutOf(header);
  for (auto check : {CheckPolygons, CheckShapes, CheckDetail, CheckTree, CheckOffMeshConnections}) {
    if (std::string problem = check(tile, header, at); !problem.empty()) return problem;
  }
  return {};
}

}  // namespace engine
