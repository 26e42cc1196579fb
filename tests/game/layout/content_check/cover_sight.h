#pragma once
// Content check: whether each cover point of a layout gives real cover, tested against the layout's
// own solids (not the physics scene). The tests run it on the shipped arenas; the game never does.
#include <glm/vec3.hpp>

#include <vector>

#include "game/layout/arena_layout.h"
#include "game/layout/arena_walker.h"

namespace game {

inline constexpr float kCoverSightRaise = 1.0f;    // metres from a cover point up to the enemy's sight
inline constexpr float kTargetChestHeight = 1.4f;  // metres above the ground of a standing player
inline constexpr float kCoverSearchRange = 25.0f;  // metres
inline constexpr float kCoverNearRange = 2.5f;     // metres: the blocker must be this close

struct CoverSightResult {
  bool passes = false;
  glm::vec3 target{0.0f};  // chest of the first target found, when it passes
};

// A point passes when, in some direction, a standing target's chest on ground the walker reaches from
// the first player spawn, within kCoverSearchRange, is hidden from the point by an obstacle within
// kCoverNearRange in front of it but seen from the point raised by kCoverSightRaise.
std::vector<CoverSightResult> CheckCoverSight(const ArenaLayout& layout,
                                              const WalkerDef& walker = ArenaWalker());

}  // namespace game
