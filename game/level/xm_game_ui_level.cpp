/*
 * Sets up a level from its number and fills the arena for it. LoadLevel takes the enemy look and
 * the counts from the tier table, frees the spawn points, resets the counters and then starts the
 * routines that spawn enemies and crates. Those routines draw random free points, cover nodes for
 * enemies and crate nodes for crates, and each draw lowers the control's validNodeCount by one.
 * The points are freed before the routines start, because a draw accepts only an unoccupied point.
 */
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/level/player_born_pos.h"
#include "game/level/xm_game_ui.h"
#include "game/state/xm_data.h"
#include "game/state/xm_utility.h"

namespace game {

// The first bound that holds wins: level 5 fails n <= 3, passes n <= 6 and gets tier 2 with 6
// skeletons and 6 spiders. Tiers 1 to 4 share out 20 crates, from 12 and 8 to 15 and 5, and tier 5
// has none.
LevelTier TierForLevel(int n) {
  if (n <= 3) return {1, SkeletonType::Skeleton_Dagger, 3, 3, 12, 8};
  if (n <= 6) return {2, SkeletonType::Skeleton_Spear, 6, 6, 13, 7};
  if (n <= 9) return {3, SkeletonType::Skeleton_Dagger_WoodenShield, 9, 9, 14, 6};
  if (n <= 11) return {4, SkeletonType::Skeleton_Spear_WoodenShield, 11, 11, 15, 5};
  if (n == 12) return {5, SkeletonType::Skeleton_Dagger_BronzeShield, 12, 12, 0, 0};
  // Only numbers above 12 get here, since zero and negatives already match n <= 3.
  return TierForLevel(1);
}

void XM_GameUI::LoadLevel() {
  // 1. The tier of this level.
  const int n = currentLevelCount;
  const LevelTier tier = TierForLevel(n);
  // 2.
  XM_Data.CurrentLevelCount = n;
  // 3. Reset the player's position.
  if (engine::Object* player = Player.get())
    if (auto* bornPos = player->GetComponent<PlayerBornPos>()) bornPos->OnResetPlayerPos();
  // 4. Clear the previous level's leftovers.
  if (n >= 2) TriggerOnQuitLevel();
  // 5. Every point is free again.
  if (CoverControl) CoverControl->SetAllNodesOccupied(false);
  if (CrateControl) CrateControl->SetAllNodesOccupied(false);
  // 6. Look and enemy counts.
  XM_Data.CurrentSkeletonType = tier.look;
  // The current count falls with each death, while the maximum keeps the starting number for the
  // spawn calls below.
  currentLevelEnemyCount = currentLevelMaxEnemyCount = tier.skeletons;
  ShowNumber(hasEnemyCountText, currentLevelEnemyCount);
  currentLevelSpiderCount = currentLevelMaxSpiderCount = tier.spiders;
  ShowNumber(hasSpiderCountText, currentLevelSpiderCount);
  // 7. Spawn; the last tier's twelfth skeleton is the magic one, brought in by the kill tally.
  if (tier.tier <= 4) {
    currentCrateNullCount = tier.emptyCrates;
    currentCrateGetBulletCount = tier.ammoCrates;
    StartRoutine("CreateEnemy", CreateEnemy(enemyPrefab, currentLevelMaxEnemyCount, spiderPrefab,
                                            currentLevelMaxSpiderCount));
    StartRoutine("CreateCrate", CreateCrate(crateNullPrefab, currentCrateNullCount, crateGetBulletPrefab,
                                            currentCrateGetBulletCount));
  } else {
    // Level 12 places 12 - 1 = 11 skeletons while the count still says 12, so the eleventh death
    // leaves 1, the value SpawnMagicSkeletonOnce waits for.
    StartRoutine("CreateEnemy", CreateEnemy(enemyPrefab, currentLevelMaxEnemyCount - 1, spiderPrefab,
                                            currentLevelMaxSpiderCount));
  }
  // 8. Kill counters.
  currentKillEnemyCount = 0;
  currentKillSpiderCount = 0;
  ShowNumber(hasKillEnemyCountText, 0);
  ShowNumber(hasKillSpiderCountText, 0);
  ShowNumber(hasEnemyCountText, currentLevelEnemyCount);
  ShowNumber(hasSpiderCountText, currentLevelSpiderCount);
}

namespace {

// Draws point indices until a free one comes up (`drawnId` follows the draws), marks that point
// occupied and takes it off the free count. The caller has checked that a free point exists.
template <class Node>
Node& OccupyRandomFreePoint(const std::vector<engine::Ref<Node>>& points, int& validNodeCount, int& drawnId) {
  drawnId = -1;
  // The loop ends only if some point is free, so validNodeCount must agree with the points'
  // occupied flags.
  do {
    drawnId = engine::Random::Range(0, int(points.size()));
  } while (points[std::size_t(drawnId)]->IsOccupied());
  Node& point = *points[std::size_t(drawnId)];
  point.SetOccupied(true);
  --validNodeCount;
  return point;
}

}  // namespace

void XM_GameUI::SpawnOnFreeCoverPoint(const engine::Prefab* enemy) {
  XM_CoverControl* cover = CoverControl.get();
  if (!cover || cover->validNodeCount < 1) return;
  XM_CoverNode& node = OccupyRandomFreePoint(cover->myCoverNodes, cover->validNodeCount, currentCoverNodeID);
  enemyBornPos = node.transform().position();
  // The enemy becomes a child of its node, whereas a crate is created without a parent.
  XM_Utility::Instantiate(enemy, enemyBornPos, glm::quat(1.f, 0.f, 0.f, 0.f), &node.transform());
}

void XM_GameUI::SpawnOnFreeCratePoint(const engine::Prefab* crate) {
  XM_CrateControl* crates = CrateControl.get();
  if (!crates || crates->validNodeCount < 1) return;
  XM_CrateNode& node =
      OccupyRandomFreePoint(crates->myCrateNodes, crates->validNodeCount, currentCrateNodeID);
  crateBornPos = node.transform().position();
  XM_Utility::Instantiate(crate, crateBornPos, glm::quat(1.f, 0.f, 0.f, 0.f), nullptr);
}

// Both groups draw from the same cover points, so level 12 uses 11 + 12 = 23 of them. Once the
// points run out, the remaining calls spawn nothing.
engine::Routine XM_GameUI::CreateEnemy(const engine::Prefab* enemyA, int enemyACount,
                                       const engine::Prefab* enemyB, int enemyBCount) {
  for (int i = 0; i < enemyACount; ++i) SpawnOnFreeCoverPoint(enemyA);
  co_await engine::WaitForSeconds(0.2);
  for (int i = 0; i < enemyBCount; ++i) SpawnOnFreeCoverPoint(enemyB);
}

engine::Routine XM_GameUI::CreateCrate(const engine::Prefab* crateA, int crateACount,
                                       const engine::Prefab* crateB, int crateBCount) {
  for (int i = 0; i < crateACount; ++i) SpawnOnFreeCratePoint(crateA);
  co_await engine::WaitForSeconds(0.2);
  for (int i = 0; i < crateBCount; ++i) SpawnOnFreeCratePoint(crateB);
}

}  // namespace game
