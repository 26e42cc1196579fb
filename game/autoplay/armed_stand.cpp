/*
 * Grants a weapon by checking everything it needs before the first write, so that a refused grant
 * leaves the flag and the weapon list as they were.
 */
#include "game/autoplay/armed_stand.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/level/xm_game_ui.h"
#include "game/level/xm_player_inventory.h"
#include "game/state/xm_data.h"

namespace game {
namespace {

// Points into the global XM_Data, so writing through the result changes the ownership state
// itself; null for an unlisted name.
int* OwnershipFlag(std::string_view weapon) {
  if (weapon == "Deagle") return &XM_Data.has_Deagle_Count;
  if (weapon == "AK47") return &XM_Data.has_AK47_Count;
  if (weapon == "M4A1") return &XM_Data.has_M4A1_Count;
  if (weapon == "MAC10") return &XM_Data.has_MAC10_Count;
  if (weapon == "P90") return &XM_Data.has_P90_Count;
  if (weapon == "AUG") return &XM_Data.has_AUG_Count;
  if (weapon == "M95") return &XM_Data.has_M95_Count;
  return nullptr;
}

}  // namespace

bool OwnOfferedWeapon(std::string_view weapon) {
  int* flag = OwnershipFlag(weapon);
  if (!flag) {
    engine::Log::Errorf("weapon offer: '{}' is not one of the seven weapons; nothing is granted", weapon);
    return false;
  }
  XM_GameUI* ui = XM_GameUI::Instance.get();
  XM_PlayerInventory* bridge = ui ? ui->myXM_PlayerInventory.get() : nullptr;
  if (!bridge) {
    engine::Log::Errorf("weapon offer: no level controller with a player inventory; {} is not granted",
                        weapon);
    return false;
  }
  *flag = 1;
  // `ui` cannot be null here, as the bridge was reached through it. The search keeps a repeated
  // grant from listing the weapon twice.
  if (std::find(ui->hasWeaponList.begin(), ui->hasWeaponList.end(), weapon) == ui->hasWeaponList.end())
    ui->hasWeaponList.emplace_back(weapon);
  // Comes last so that the flag and the list entry are in place when the bridge updates.
  bridge->OnUpdateWeaponList();
  return true;
}

}  // namespace game
