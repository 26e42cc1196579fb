#pragma once
// The navigation mesh: built through Recast from walkable triangles into a tiled Detour mesh, and
// saved to / loaded from a cache file keyed by the caller's layout hash and the build settings.
// Queries and agents live in NavQuery and Crowd, which borrow this mesh.
#include "engine/nav/nav_geometry.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

class dtNavMesh;

namespace engine {

struct NavMeshBuildDef {
  float cellSize = 0.2f;          // metres, horizontal voxel size
  float cellHeight = 0.1f;        // metres, vertical voxel size
  float agentRadius = 0.4f;       // metres; the mesh keeps this far from walls
  float agentHeight = 1.8f;       // metres of headroom needed
  float agentMaxClimb = 0.4f;     // metres of ledge an agent steps up
  float agentMaxSlope = 45.0f;    // degrees
  float regionMinSize = 8.0f;     // cells (square root of area); smaller islands are dropped
  float regionMergeSize = 20.0f;  // cells (square root of area); smaller regions merge
  float edgeMaxLength = 12.0f;    // metres
  float edgeMaxError = 1.3f;      // cells
  int vertsPerPoly = 6;
  float detailSampleDistance = 6.0f;  // cells
  float detailSampleMaxError = 1.0f;  // cells
  int tileSize = 64;                  // cells per tile side
  int buildThreads = 0;               // 0: one per hardware thread
};

// The checksum that ends a cache file, over every byte before it (FNV-1a, 64 bits).
std::uint64_t NavCacheChecksum(std::string_view bytes);

// Where a mesh came from in LoadOrBuild.
enum class NavMeshSource { None, Loaded, Built };

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;

  // Builds from walkable triangles (world space, metres). On failure logs why and leaves the mesh
  // empty (HasMesh false). Replaces any previous mesh.
  bool Build(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices,
             const NavMeshBuildDef& def = {});
  bool Build(const NavGeometry& geometry, const NavMeshBuildDef& def = {}) {
    return Build(geometry.vertices, geometry.indices, def);
  }

  // Writes the mesh with the layout hash and the build settings it was made with. False, with a
  // log line, when the file cannot be written; never throws.
  bool Save(const std::filesystem::path& path, std::uint64_t layoutHash) const;
  // Reads a cache file; false (with a log line) when it is missing, unreadable, corrupt, or was
  // made for another layout hash or other build settings. On false the mesh is left empty.
  // Never throws: a directory or an unreadable file in its place is logged and refused like a corrupt one.
  bool Load(const std::filesystem::path& path, std::uint64_t layoutHash, const NavMeshBuildDef& def = {});
  // Load on the bytes of a cache file; `source` names it in log lines. Every count and index of
  // every tile is checked against the bytes before Detour sees the tile.
  bool LoadBytes(std::string_view bytes, std::string_view source, std::uint64_t layoutHash,
                 const NavMeshBuildDef& def = {});
  // The cache in one call: loads the file, or builds and rewrites it when it cannot be used.
  NavMeshSource LoadOrBuild(const std::filesystem::path& path, std::uint64_t layoutHash,
                            const NavGeometry& geometry, const NavMeshBuildDef& def = {});

  // Whether a mesh was built or loaded (the mesh is empty before and after a failure).
  bool HasMesh() const { return mesh_ != nullptr; }
  int PolygonCount() const;
  int TileCount() const;
  const NavMeshBuildDef& BuildDef() const { return def_; }

  // The Detour mesh, for NavQuery and Crowd.
  dtNavMesh* Detour() const { return mesh_.get(); }

 private:
  struct MeshDeleter {
    void operator()(dtNavMesh* mesh) const;
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  NavMeshBuildDef def_;
};

}  // namespace engine
