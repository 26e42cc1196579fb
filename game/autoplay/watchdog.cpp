/*
 * Detects a stalled automated run by comparing a snapshot of its progress with the stored one and
 * adding up game time while the two are equal. Observe expects one call per step: it takes the
 * snapshot through Now, restarts the quiet time on a difference and has Describe write the report
 * at the limit. That report doubles as the fired flag, so a stall once found stays found.
 */
#include "game/autoplay/watchdog.h"

#include <fmt/format.h>

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "framework/inventory.h"
#include "framework/player_damage_handler.h"
#include "game/autoplay/screen_hand.h"
#include "game/level/screen_history.h"
#include "game/level/xm_game_ui.h"
#include "game/state/combat_tally.h"

namespace game {

Watchdog::Progress Watchdog::Now(engine::World& world) {
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  const CombatTally& tally = CombatTally::Of(world);
  return {std::string(world.activeSceneName()), ui ? ui->levelsPassed : 0, tally.playerDeaths, tally.kills,
          ScreenHistory::Of(world).shown.size()};
}

std::string Watchdog::Describe(engine::World& world, double quietSeconds) {
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  const CombatTally& tally = CombatTally::Of(world);
  const auto& screens = ScreenHistory::Of(world).shown;
  std::string state = fmt::format(
      "no level progress, death, kill or screen change for {:.0f} s of game time: scene {}, screen up {}, "
      "last "
      "screen shown {}, kills {}, deaths {}",
      quietSeconds, world.activeSceneName(), ui ? std::string(ScreenHand::ScreenName(*ui)) : "none",
      screens.empty() ? "none" : screens.back(), tally.kills, tally.playerDeaths);
  // From here on the text needs the level controller, then its player, and ends at the first one
  // missing.
  if (!ui) return state + ", no level controller";
  const framework::PlayerDamageHandler* health = ui->myDamageHandler.get();
  state += fmt::format(", level {}, skeletons left {}, spiders left {}, player health {:.0f}",
                       ui->currentLevelCount, ui->currentLevelEnemyCount, ui->currentLevelSpiderCount,
                       health ? health->currentHealth() : 0.f);
  const engine::Object* player = ui->Player.get();
  if (!player) return state;
  const glm::vec3 at = player->transform().position();
  state += fmt::format(" at ({:.1f}, {:.1f}, {:.1f})", at.x, at.y, at.z);
  const auto* inventory = player->GetComponentInChildren<framework::PlayerInventory>();
  const framework::WeaponItem* gun = inventory ? inventory->Selected() : nullptr;
  if (gun)
    state += fmt::format(", rounds {} loaded and {} spare", gun->loaded, inventory->AmmoCount(gun->ammo));
  // Where the enemies still standing are, for whoever looks into the run.
  std::vector<engine::Object*> enemies;
  world.FindObjectsWithTag("Enemy", enemies);
  for (const engine::Object* enemy : enemies) {
    if (!enemy->activeInHierarchy()) continue;
    const glm::vec3 p = enemy->transform().position();
    state += fmt::format(", {} at ({:.1f}, {:.1f}, {:.1f})", enemy->name(), p.x, p.y, p.z);
  }
  return state;
}

bool Watchdog::Observe(engine::World& world, double dt) {
  if (fired()) return true;
  Progress now = Now(world);
  // The first call has nothing to compare with and just stores the snapshot. Later calls test for
  // a difference, not for growth, so a count falling back to 0 restarts the quiet time too.
  if (!started_ || !(now == last_)) {
    started_ = true;
    last_ = std::move(now);
    quiet_ = 0.0;
    return false;
  }
  // With the limit at 120 and steps of 0.5 s, the 240th unchanged step in a row brings the sum to
  // 120.0, which is no longer below the limit.
  quiet_ += dt;
  if (quiet_ < def_.quietSeconds) return false;
  what_ = Describe(world, quiet_);
  return true;
}

}  // namespace game
