#include "game/enemies/level_count_on_death.h"

#include "game/level/xm_game_ui.h"

namespace game {

void LevelCountOnDeath::DoDieMessage() {
  XM_GameUI* ui = XM_GameUI::Instance.get();
  if (!ui) return;
  if (kind == Kind::Skeleton) {
    ShowNumber(ui->hasEnemyCountText, --ui->currentLevelEnemyCount);
    ShowNumber(ui->hasKillEnemyCountText, ++ui->currentKillEnemyCount);
  } else {
    ShowNumber(ui->hasSpiderCountText, --ui->currentLevelSpiderCount);
    ShowNumber(ui->hasKillSpiderCountText, ++ui->currentKillSpiderCount);
  }
}

}  // namespace game
