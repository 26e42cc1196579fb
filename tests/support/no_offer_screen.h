#pragma once
// For tests of an arena visit that are about something else than its weapon offers: the visit goes on
// as if the offer screen had never been scheduled (no weapon is granted, game time is not stopped and
// the HUD stays up). Call it once the level controller has had its first frame.
#include "engine/core/object.h"
#include "game/level/xm_game_ui.h"

namespace testsupport {

inline void PlayWithoutTheOfferScreen() {
  game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
  if (!ui) return;
  ui->StopRoutine("ShowChooseWeaponUI");
  if (engine::Object* hud = ui->gameUI.get()) hud->SetActive(true);
}

}  // namespace testsupport
