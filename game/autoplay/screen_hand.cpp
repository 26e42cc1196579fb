#include "game/autoplay/screen_hand.h"

#include <utility>

#include "engine/ui/button.h"
#include "engine/ui/ui_driver.h"
#include "game/level/xm_game_ui.h"

namespace game {
namespace {

bool Shown(const engine::Ref<engine::Object>& panel) {
  const engine::Object* o = panel.get();
  return o && o->activeInHierarchy();
}

bool Shown(const engine::Ref<engine::ui::Button>& button) {
  const engine::ui::Button* b = button.get();
  return b && b->object().activeInHierarchy();
}

// The first ammunition grant on the open ammunition view whose mark shows: the gift (free) marks, or
// the video marks.
engine::ui::Button* AmmunitionSlot(XM_GameUI& ui, bool video) {
  const XM_GameUI::Panel& a = video ? ui.chooseBulletVideoA : ui.chooseBulletAGiftObj;
  const XM_GameUI::Panel& b = video ? ui.chooseBulletVideoB : ui.chooseBulletBGiftObj;
  const XM_GameUI::Panel& c = video ? ui.chooseBulletVideoC : ui.chooseBulletCGiftObj;
  if (Shown(ui.chooseBulletABtn) && Shown(a)) return ui.chooseBulletABtn.get();
  if (Shown(ui.chooseBulletBBtn) && Shown(b)) return ui.chooseBulletBBtn.get();
  if (Shown(ui.chooseBulletCBtn) && Shown(c)) return ui.chooseBulletCBtn.get();
  return nullptr;
}

}  // namespace

// A weapon that costs a video: every further gun is more rounds and a better pick for the range, so
// a person who wants to win watches it. Its reward comes a moment after the video ends, so after
// asking the hand waits that long before the next tap; a video that never came is asked for again
// only a few times, or the offer screen, which stops game time, would never close.
engine::ui::Button* ScreenHand::WeaponVideoTap(XM_GameUI& ui) {
  if (weaponVideosAsked_ >= kWeaponVideoTries) return nullptr;
  const std::pair<const XM_GameUI::Panel*, engine::ui::Button*> offers[] = {
      {&ui.chooseWeaponVideoA, ui.chooseWeaponABtn.get()},
      {&ui.chooseWeaponVideoB, ui.chooseWeaponBBtn.get()},
      {&ui.chooseWeaponVideoC, ui.chooseWeaponCBtn.get()}};
  for (const auto& [video, button] : offers) {
    if (!Shown(*video) || !button || !button->object().activeInHierarchy()) continue;
    weaponTap_ = true;
    return button;
  }
  return nullptr;
}

// The button a person would tap next, or none.
engine::ui::Button* ScreenHand::NextTap(XM_GameUI& ui, AmmoNeed need) {
  videoTap_ = false;
  weaponTap_ = false;
  if (Shown(ui.chooseWeaponUI)) {
    if (Shown(ui.chooseWeaponRoot) && ui.currentGetWeaponCount < 2)
      return ui.currentGetWeaponCount == 0 ? ui.chooseWeaponABtn.get() : ui.chooseWeaponBBtn.get();
    if (Shown(ui.chooseWeaponRoot))
      if (engine::ui::Button* paid = WeaponVideoTap(ui)) return paid;
    if (Shown(ui.chooseBulletRoot))
      if (engine::ui::Button* slot = AmmunitionTap(ui, need)) return slot;
    return Shown(ui.CloseChooseWeaponBtn) ? ui.CloseChooseWeaponBtn.get() : nullptr;
  }
  if (Shown(ui.passLevelUI)) return Shown(ui.passLevelNextBtn) ? ui.passLevelNextBtn.get() : nullptr;
  if (Shown(ui.continueUI)) return Shown(ui.continueBtn) ? ui.continueBtn.get() : nullptr;
  if (!Shown(ui.gameUI) || !Shown(ui.addBulletBtn)) return nullptr;
  const bool freeLeft = noFreeAmmoLevel_ != ui.currentLevelCount;
  if (need != AmmoNeed::None && (freeLeft || sinceVideo_ >= def_.secondsBetweenVideos))
    return ui.addBulletBtn.get();
  return nullptr;
}

// On the ammunition view: the free grant when one is left and rounds are low, else a video's grant,
// no more often than a person would sit through one.
engine::ui::Button* ScreenHand::AmmunitionTap(XM_GameUI& ui, AmmoNeed need) {
  engine::ui::Button* free = AmmunitionSlot(ui, false);
  if (!free) noFreeAmmoLevel_ = ui.currentLevelCount;
  if (free && need != AmmoNeed::None) return free;
  if (need == AmmoNeed::None || sinceVideo_ < def_.secondsBetweenVideos) return nullptr;
  engine::ui::Button* video = AmmunitionSlot(ui, true);
  videoTap_ = video != nullptr;
  return video;
}

ScreenHand::ScreenHand(engine::World& world, ScreenHandDef def) : world_(world), def_(def) {}

bool ScreenHand::ScreenUp(const XM_GameUI& ui) {
  return Shown(ui.chooseWeaponUI) || Shown(ui.passLevelUI) || Shown(ui.continueUI) || Shown(ui.gameOverUI) ||
         Shown(ui.winUI) || Shown(ui.pauseUI);
}

std::string_view ScreenHand::ScreenName(const XM_GameUI& ui) {
  if (Shown(ui.chooseWeaponUI)) return "Offer";
  if (Shown(ui.passLevelUI)) return "PassLevel";
  if (Shown(ui.continueUI)) return "Continue";
  if (Shown(ui.gameOverUI)) return "GameOver";
  if (Shown(ui.winUI)) return "Win";
  if (Shown(ui.pauseUI)) return "Pause";
  if (Shown(ui.gameUI)) return "HUD";
  return "none";
}

void ScreenHand::BeforeStep(float dt, AmmoNeed need) {
  sinceVideo_ += dt;
  sinceWeaponVideo_ += dt;
  XM_GameUI* ui = XM_GameUI::Instance.get();
  engine::ui::Button* button = ui ? NextTap(*ui, need) : nullptr;
  if (!button) {
    sinceTap_ = 0.f;  // the first tap on a screen comes a person's pause after it shows
    return;
  }
  sinceTap_ += dt;
  if (sinceTap_ < def_.secondsBetweenTaps || sinceWeaponVideo_ < def_.secondsForReward) return;
  sinceTap_ = 0.f;
  engine::ui::UiDriver driver(world_);
  if (driver.Press(*button) != engine::ui::PressOutcome::Pressed) return;
  ++taps_;
  if (videoTap_) sinceVideo_ = 0.f;
  if (weaponTap_) {
    ++weaponVideosAsked_;
    sinceWeaponVideo_ = 0.f;
  }
}

}  // namespace game
