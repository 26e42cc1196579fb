/*
 * Floods a WalkGrid from player spawns and reads off which spawns or cover points the flood
 * reached.
 */
#include "tests/game/layout/content_check/reachability.h"

#include "game/layout/walk_grid.h"

namespace game {

std::vector<bool> SpawnsReachable(const ArenaLayout& layout, const WalkerDef& walker) {
  std::vector<bool> reachable(layout.playerSpawns.size(), false);
  if (layout.playerSpawns.empty()) return reachable;
  WalkGrid grid(layout, walker);
  // When the flood cannot start, every spawn stays false, the first included.
  if (!grid.FloodFrom(layout.playerSpawns.front().position)) return reachable;
  for (std::size_t i = 0; i < layout.playerSpawns.size(); ++i) {
    reachable[i] = grid.ReachedAt(layout.playerSpawns[i].position);
  }
  return reachable;
}

int UnreachableCoverPairs(const ArenaLayout& layout, const WalkerDef& walker) {
  WalkGrid grid(layout, walker);
  int unreachable = 0;
  for (const ArenaSpawn& spawn : layout.playerSpawns) {
    // Each spawn must be judged by its own flood, without marks from the one before.
    grid.ClearReached();
    const bool open = grid.FloodFrom(spawn.position);
    for (const glm::vec3& cover : layout.coverPoints) {
      const glm::vec3 ground = cover - glm::vec3{0.0f, kCoverPointHeight, 0.0f};
      // A spawn whose flood fails adds all its pairs: with five cover points, five.
      if (!open || !grid.ReachedAt(ground)) ++unreachable;
    }
  }
  return unreachable;
}

}  // namespace game
