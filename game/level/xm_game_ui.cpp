#include "game/level/xm_game_ui.h"

#include <string>

#include "game/level/xm_player_inventory.h"
#include "game/state/xm_data.h"

namespace game {

void ShowNumber(const engine::Ref<engine::ui::Text>& text, int value) {
  if (engine::ui::Text* t = text.get()) t->SetText(std::to_string(value));
}

void XM_GameUI::OnCreate() {
  // 1. The first live controller becomes Instance.
  if (!Instance) Instance = engine::Ref<XM_GameUI>(*this);
  // 2. Clear the weapon state of the running level.
  hasWeaponList.clear();
  XM_Data.has_Deagle_Count = XM_Data.has_AK47_Count = XM_Data.has_M4A1_Count = XM_Data.has_MAC10_Count = 0;
  XM_Data.has_P90_Count = XM_Data.has_AUG_Count = XM_Data.has_M95_Count = 0;
  XM_Data.has_DeagelBullet_Count = XM_Data.has_AK47Bullet_Count = XM_Data.has_M4A1Bullet_Count = 0;
  XM_Data.has_MAC10Bullet_Count = XM_Data.has_P90Bullet_Count = XM_Data.has_AUGBullet_Count = 0;
  XM_Data.has_M95Bullet_Count = 0;
  // The inventory bridge hands the (now empty) ownership on to the player.
  if (XM_PlayerInventory* bridge = myXM_PlayerInventory.get()) bridge->OnUpdateWeaponList();
  // 3. The player is neither dead nor just revived.
  XM_Data.isPlayerReborn = false;
  XM_Data.isPlayerDie = false;
  StartKillTally();
  // The stored look settings reach the sliders, the touch-look control and the store.
  ApplyStoredLookSettings();
}

void XM_GameUI::OnStart() {
  BtnListen();
  currentLevelCount = 1;
  ShowNumber(currentLevelCountText, currentLevelCount);
  // The visit starts unarmed: the offer screen comes up a second into level 1.
  StartRoutine("ShowChooseWeaponUI", ShowChooseWeaponUI());
  LoadLevel();
}

void XM_GameUI::OnEnable() {
  OnEnableOffers();
  OnEnableDeath();
}

void XM_GameUI::OnDisable() {
  OnDisableOffers();
  OnDisableDeath();
}

void XM_GameUI::OnDestroy() {
  if (Instance.get() == this) Instance.Reset();
}

void XM_GameUI::TriggerOnQuitLevel() {
  OnQuitLevel.Raise();
}

void XM_GameUI::BtnListen() {
  // The screens' handlers wire their own buttons here as they are added.
  BtnListenOffers();
  BtnListenPassLevel();
  BtnListenDeath();
  BtnListenHud();
}

void XM_GameUI::OnShowTipsUI() {
  if (engine::Object* tips = tipsUI.get()) tips->SetActive(true);
}

}  // namespace game
