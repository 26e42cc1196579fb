#pragma once
// Checks of navigation data read back from a cache file before Detour sees it: Detour trusts every
// count, offset and index in a tile, so a tile whose numbers do not fit its bytes would make it read
// and write outside the tile. Building tiles and the cache file's own layout live in navmesh.cpp.
#include <span>
#include <string>

struct dtNavMeshParams;

namespace engine {

struct NavMeshBuildDef;

// Empty when `params` are those a mesh built with `def` could have; otherwise what is wrong.
std::string CheckNavMeshParams(const dtNavMeshParams& params, const NavMeshBuildDef& def);

// Empty when `tile` is Detour tile data that Detour can add to a mesh made with `params` without
// reading outside it: its header counts match its size, and every vertex, polygon, detail, tree
// and connection index points inside its own array. Otherwise the first problem found.
std::string CheckNavTileData(std::span<const unsigned char> tile, const dtNavMeshParams& params);

}  // namespace engine
