// The player's death, the continue and game over.
#include "engine/core/log.h"
#include "game/level/xm_game_ui.h"

namespace game {

void XM_GameUI::RevivePlayer() {
  engine::Log::Info("Reborn");
}

}  // namespace game
