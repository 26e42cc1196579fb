#include "game/autoplay/watchdog.h"

#include <fmt/format.h>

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
  if (!ui) return state + ", no level controller";
  const framework::PlayerDamageHandler* health = ui->myDamageHandler.get();
  return state + fmt::format(", level {}, skeletons left {}, spiders left {}, player health {:.0f}",
                             ui->currentLevelCount, ui->currentLevelEnemyCount, ui->currentLevelSpiderCount,
                             health ? health->currentHealth() : 0.f);
}

bool Watchdog::Observe(engine::World& world, double dt) {
  if (fired()) return true;
  Progress now = Now(world);
  if (!started_ || !(now == last_)) {
    started_ = true;
    last_ = std::move(now);
    quiet_ = 0.0;
    return false;
  }
  quiet_ += dt;
  if (quiet_ < def_.quietSeconds) return false;
  what_ = Describe(world, quiet_);
  return true;
}

}  // namespace game
