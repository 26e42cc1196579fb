#pragma once
// The game pool's preload list for a fight: as many copies of each enemy projectile, muzzle effect,
// impact effect, death effect and player bullet as the busiest level keeps in play at once, so no
// fight frame grows the pool.
#include <vector>

#include "game/pools/xm_pool_manager.h"

namespace game {

struct CombatPoolSizes {
  int muzzleFlashes = 0;  // one per shooter, kept for good
  int skeletonStrikes = 0;
  int magicShots = 0;
  int spiderSpits = 0;
  int impactsPerSurface = 0;                                  // of each impact effect
  int skeletonDeaths = 0, spiderDeaths = 0, crateBreaks = 0;  // death effects
  int playerBulletsPerGun = 0;                                // of each gun's bullet
};

// What the busiest of the twelve levels needs: every enemy of it on the field together.
CombatPoolSizes BusiestLevelPoolSizes();

// The preload entries for those sizes; templates not registered are left out.
std::vector<XM_PoolManager::XM_PreloadPrefab> CombatPoolPreloads(const CombatPoolSizes& sizes);

}  // namespace game
