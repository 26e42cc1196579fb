/*
 * Passes a death message on to the level controller, choosing the call by `kind`; with no
 * controller it does nothing.
 */
#include "game/enemies/level_count_on_death.h"

#include "game/level/xm_game_ui.h"

namespace game {

void LevelCountOnDeath::DoDieMessage() {
  XM_GameUI* ui = XM_GameUI::Instance.get();
  if (!ui) return;
  if (kind == Kind::Skeleton)
    ui->OnEnemyDie();
  else
    ui->OnSpiderDie();
}

}  // namespace game
