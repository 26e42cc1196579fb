// The deaths the enemies report: the level's enemy and kill counts and their texts.
#include "game/level/xm_game_ui.h"

namespace game {

void XM_GameUI::OnEnemyDie() {
  ShowNumber(hasEnemyCountText, --currentLevelEnemyCount);
  ShowNumber(hasKillEnemyCountText, ++currentKillEnemyCount);
}

void XM_GameUI::OnSpiderDie() {
  ShowNumber(hasSpiderCountText, --currentLevelSpiderCount);
  ShowNumber(hasKillSpiderCountText, ++currentKillSpiderCount);
}

}  // namespace game
