/*
 * Derives the walker's body from the navigation mesh's build settings and tests solids against it,
 * so changing those settings changes the body too.
 */
#include "game/layout/arena_walker.h"

#include "game/layout/arena_geometry.h"

namespace game {

engine::NavMeshBuildDef ArenaNavMeshDef() {
  return engine::NavMeshBuildDef{};
}

WalkerDef WalkerOf(const engine::NavMeshBuildDef& def) {
  return WalkerDef{.radius = def.agentRadius, .stepHeight = def.agentMaxClimb, .height = def.agentHeight};
}

WalkerDef ArenaWalker() {
  return WalkerOf(ArenaNavMeshDef());
}

// A solid blocks only if it rises above what the walker can climb and also hangs lower than its
// head. A box with its underside at or above ground + height is walked under.
bool BlocksWalker(const ArenaBox& box, float ground, const WalkerDef& walker) {
  const float climbable = box.walkable ? walker.stepHeight : kGroundTolerance;
  return BoxTop(box) > ground + climbable && BoxBottom(box) < ground + walker.height;
}

bool BlocksWalker(const ArenaCylinder& cylinder, float ground, const WalkerDef& walker) {
  const float half = cylinder.height / 2;
  return cylinder.centre.y + half > ground + kGroundTolerance &&
         cylinder.centre.y - half < ground + walker.height;
}

}  // namespace game
