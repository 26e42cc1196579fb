/*
 * Ties the game's sniper flag and the optional scope button to this component being enabled, so
 * both change together.
 */
#include "game/level/xm_sniper_gun.h"

#include "game/state/xm_data.h"

namespace game {

void XM_SniperGun::OnEnable() {
  XM_Data.isSniperGunNow_b = true;
  if (engine::Object* button = ZoomButton.get()) button->SetActive(true);
}

void XM_SniperGun::OnDisable() {
  XM_Data.isSniperGunNow_b = false;
  if (engine::Object* button = ZoomButton.get()) button->SetActive(false);
}

}  // namespace game
