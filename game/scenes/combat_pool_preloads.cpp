#include "game/scenes/combat_pool_preloads.h"

#include <algorithm>
#include <string_view>

#include "engine/core/prefab.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/enemy_attack_templates.h"
#include "game/scenes/game_resources.h"

namespace game {
namespace {

constexpr int kLevels = 12;  // level 13 and later play as the first tier again

}  // namespace

CombatPoolSizes BusiestLevelPoolSizes() {
  int skeletons = 0, spiders = 0, crates = 0;
  for (int level = 1; level <= kLevels; ++level) {
    const LevelTier tier = TierForLevel(level);
    skeletons = std::max(skeletons, tier.skeletons);
    spiders = std::max(spiders, tier.spiders);
    crates = std::max(crates, tier.emptyCrates + tier.ammoCrates);
  }
  CombatPoolSizes sizes;
  sizes.muzzleFlashes = skeletons + spiders;
  // A strike lives 0.08 s and a skeleton strikes at most every 0.8 s: one each in flight.
  sizes.skeletonStrikes = skeletons;
  // The one magic skeleton fires a bolt every 1.2 s that lives 3 s: three in flight.
  sizes.magicShots = 3;
  // A spit lives 1 s and a spider spits once an attack clip (1.2 s or longer): one each in flight,
  // two where clips blend.
  sizes.spiderSpits = 2 * spiders;
  // An impact lasts 0.6 s and comes from one projectile: about as many as are in flight, any of
  // which may hit the same kind of surface.
  sizes.impactsPerSurface = skeletons + spiders;
  // A death effect stays 2-3 s: a burst of kills can have every body of the level at once (the magic
  // skeleton's own comes with it).
  sizes.skeletonDeaths = skeletons + 1;
  sizes.spiderDeaths = spiders;
  sizes.crateBreaks = crates;
  // A player's bullet lives until the end of the frame it was fired in: a few per gun cover a frame.
  sizes.playerBulletsPerGun = 4;
  return sizes;
}

std::vector<XM_PoolManager::XM_PreloadPrefab> CombatPoolPreloads(const CombatPoolSizes& sizes) {
  std::vector<XM_PoolManager::XM_PreloadPrefab> preloads;
  auto add = [&preloads](std::string_view name, int amount) {
    if (amount <= 0) return;
    if (const engine::Prefab* prefab = engine::Resources::Load(name)) preloads.push_back({prefab, amount});
  };
  add(TemplateNames::EnemyMuzzleFlash, sizes.muzzleFlashes);
  add(TemplateNames::SkeletonStrike, sizes.skeletonStrikes);
  add(TemplateNames::MagicShot, sizes.magicShots);
  add(TemplateNames::SpiderSpit, sizes.spiderSpits);
  for (std::string_view impact : {TemplateNames::ImpactStone, TemplateNames::ImpactBone,
                                  TemplateNames::ImpactCarapace, TemplateNames::ImpactWood})
    add(impact, sizes.impactsPerSurface);
  add(TemplateNames::SkeletonDeath, sizes.skeletonDeaths);
  add(TemplateNames::SpiderDeath, sizes.spiderDeaths);
  add(TemplateNames::CrateBreak, sizes.crateBreaks);
  for (std::string_view bullet : TemplateNames::PlayerBullets) add(bullet, sizes.playerBulletsPerGun);
  return preloads;
}

}  // namespace game
