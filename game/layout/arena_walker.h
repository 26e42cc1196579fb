#pragma once
// The walker the arenas are built for: the navigation mesh settings the arena scenes build with, and
// the body those settings describe (radius, step height, head room). The loader's reachability
// checks and the enemies' paths both measure with this one body, so they give one answer.
#include "engine/nav/navmesh.h"
#include "game/layout/arena_layout.h"

namespace game {

// The build settings of every arena's navigation mesh.
engine::NavMeshBuildDef ArenaNavMeshDef();

struct WalkerDef {
  float radius = 0.0f;      // metres: how far the body's centre keeps from walls
  float stepHeight = 0.0f;  // metres of ledge it steps up or down without jumping
  float height = 0.0f;      // metres of head room it needs
};

// The body a navigation mesh built with `def` lets through.
WalkerDef WalkerOf(const engine::NavMeshBuildDef& def);

// WalkerOf(ArenaNavMeshDef()). The walk grid samples every 0.25 m while the mesh rounds walls out to
// whole voxels (cellSize) and heights to cellHeight, so a gap within a voxel of the body's width, or
// a step within a voxel of its climb, may pass one and not the other; content keeps clear of both.
WalkerDef ArenaWalker();

// Whether the solid stands in the way of the walker on ground at height `ground`. A walkable box
// whose top is within the step height is a step, not an obstacle.
bool BlocksWalker(const ArenaBox& box, float ground, const WalkerDef& walker);
bool BlocksWalker(const ArenaCylinder& cylinder, float ground, const WalkerDef& walker);

}  // namespace game
