#include "app/client/level_start.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/level/xm_game_ui.h"

namespace app::client {

bool StartAtLevel(int level) {
  game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
  if (!ui) {
    engine::Log::Errorf("client: --level {} needs an arena's level controller; the arena plays from level 1",
                        level);
    return false;
  }
  // The offer screen would stop game time a second in; --weapon arms the player instead.
  ui->StopRoutine("ShowChooseWeaponUI");
  if (engine::Object* hud = ui->gameUI.get()) hud->SetActive(true);
  // Level 1 is already spawned; a later one clears it as when the level before it passed.
  if (level <= 1) return true;
  ui->currentLevelCount = level;
  if (engine::ui::Text* caption = ui->currentLevelCountText.get()) caption->SetText(std::to_string(level));
  ui->LoadLevel();
  engine::Log::Infof("client: the arena starts at level {}", level);
  return true;
}

}  // namespace app::client
