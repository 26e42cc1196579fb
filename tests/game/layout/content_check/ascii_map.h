#pragma once
// Content check aid: a top-down text map of a layout, for reading an arena in a test's output and for
// asserting small fixtures. The game never draws it.
#include <string>

#include "game/layout/arena_layout.h"
#include "game/layout/arena_walker.h"

namespace game {

// +Z up and +X right, one character per `cell` metres:
// ' ' no ground, '.' ground, ':' raised ground, '=' low obstacle (up to kLowObstacleHeight above its
// ground), '#' tall obstacle, 'o' round obstacle, 'D' door, 'P' platform, 'C' cover, 'x' crate,
// 'S' spawn. Obstacles wholly above the walker's head or sunk below the ground are left out.
inline constexpr float kLowObstacleHeight = 1.3f;  // metres
std::string AsciiMap(const ArenaLayout& layout, float cell, const WalkerDef& walker = ArenaWalker());

}  // namespace game
