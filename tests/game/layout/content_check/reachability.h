#pragma once
// Content check: what a walker reaches on a layout's walk grid, from each player spawn. The loader
// only asks whether each point is reachable from the first spawn; these answers cover every spawn
// and every spawn-to-cover pair, as the headless report asks the navigation mesh.
#include <vector>

#include "game/layout/arena_layout.h"
#include "game/layout/arena_walker.h"

namespace game {

// Whether the walker can get from the first player spawn to each spawn (the first counts when it
// stands on open ground). Doors are open for this. A radius of half the narrowest corridor width
// tells whether the main spaces are joined by corridors at least that wide.
std::vector<bool> SpawnsReachable(const ArenaLayout& layout, const WalkerDef& walker = ArenaWalker());

// The number of (player spawn, cover point) pairs that the walker cannot walk between; a cover
// point's ground lies kCoverPointHeight below it.
int UnreachableCoverPairs(const ArenaLayout& layout, const WalkerDef& walker = ArenaWalker());

}  // namespace game
