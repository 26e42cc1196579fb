#pragma once
// Content check: what a player sees and can do on the first step from a spawn point. Walking straight
// ahead along the spawn's facing must not stick on a wall, a pillar or a trunk, and the facing should
// look at the fight (the cover points) rather than at the outer wall. Tested against the layout's own
// solids; the game never runs it.
#include <glm/vec3.hpp>

#include <string>

#include "game/layout/arena_layout.h"
#include "game/layout/arena_walker.h"

namespace game {

inline constexpr float kSpawnClearWalk = 8.0f;       // metres a fresh player walks straight ahead unhindered
inline constexpr float kSpawnViewHalfAngle = 45.0f;  // degrees either side of the facing
inline constexpr float kSpawnViewRange = 45.0f;      // metres
inline constexpr int kSpawnCoverInView = 5;          // cover points a spawn's facing should show

// The unit direction a spawn faces on the ground: yaw 0 is +Z, a positive yaw turns towards +X.
glm::vec3 SpawnFacing(const ArenaSpawn& spawn);

struct WalkAhead {
  float clear = 0.0f;   // metres walked along the facing before the walker stops
  std::string blocker;  // what stops it there; empty when the whole range is clear
};

// Walks the walker's body from the spawn along its facing, up to `range` metres, in steps of 0.1 m: the
// body must stay clear of every solid it cannot step over (doors shut, as when a level starts) and its
// centre must stay on walkable ground that changes by no more than the step height at a time.
WalkAhead WalkStraightAhead(const ArenaLayout& layout, const ArenaSpawn& spawn, float range = kSpawnClearWalk,
                            const WalkerDef& walker = ArenaWalker());

inline constexpr float kSpawnEyeHeight = 1.6f;      // metres above the spawn's ground
inline constexpr float kSpawnViewHalfWidth = 1.0f;  // metres either side of the line straight ahead

struct ViewAhead {
  float clear = 0.0f;   // metres the view is open straight ahead
  std::string blocker;  // what closes it; empty when the whole range is open
};

// What the player sees on arrival: three sight lines at eye height, straight ahead and a metre to
// either side, `range` metres long (doors shut). A trunk or post just off the walking line that fills
// the middle of the first view closes one of them.
ViewAhead LookStraightAhead(const ArenaLayout& layout, const ArenaSpawn& spawn,
                            float range = kSpawnClearWalk);

// The number of cover points within kSpawnViewRange whose bearing from the spawn is within
// `halfAngleDegrees` of its facing.
int CoverPointsInView(const ArenaLayout& layout, const ArenaSpawn& spawn,
                      float halfAngleDegrees = kSpawnViewHalfAngle);

}  // namespace game
