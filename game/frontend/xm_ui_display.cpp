/*
 * Switches panels by deactivating first and activating second, so an object named in both lists
 * ends up active.
 */
#include "game/frontend/xm_ui_display.h"

#include "game/frontend/player_pause_flag.h"

namespace game {

void XM_UIDisplay::UIHideAndShow() {
  for (const engine::Ref<engine::Object>& o : hide)
    if (engine::Object* object = o.get()) object->SetActive(false);
  for (const engine::Ref<engine::Object>& o : show)
    if (engine::Object* object = o.get()) object->SetActive(true);
  ClearPlayerPauseFlag();
}

}  // namespace game
