#pragma once
// Content check: the world origin, where the last level brings in the magic skeleton. It must stand
// on open ground the walker reaches from every player spawn, and a player at some spawn must see it.
// Tested on the layout's walk grid and its own solids; the game never runs it.
#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <vector>

#include "game/layout/arena_layout.h"
#include "game/layout/arena_walker.h"

namespace game {

// Metres from the origin to the ground that stands for it. The crowd places a new agent on the mesh
// within twice its largest agent radius (1.2 m), so a skeleton put at the origin finds this ground.
inline constexpr float kOriginReach = 1.0f;
// Metres above the ground: the player's camera, and the skeleton's head.
inline constexpr float kEyeHeight = 1.6f;

struct OriginCheck {
  // Where the skeleton stands: the nearest spot within kOriginReach of the origin (tried every 0.1 m)
  // on walkable ground where the walker's body touches no solid: the origin itself, at the height of
  // the ground there, whenever it can be. None when there is no such spot.
  std::optional<glm::vec3> ground;
  std::vector<bool> reachedFrom;           // per player spawn: the walker gets from it to `ground`
  std::vector<std::string> sightBlockers;  // per player spawn: what stands between its eyes and the
                                           // skeleton's (doors open, as by the last level); empty: seen
};

OriginCheck CheckWorldOrigin(const ArenaLayout& layout, const WalkerDef& walker = ArenaWalker());

}  // namespace game
