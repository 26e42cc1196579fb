#include "game/autoplay/screen_hand.h"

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

// The first free ammunition grant on the open ammunition view: a slot whose gift mark shows.
engine::ui::Button* FreeAmmunitionSlot(XM_GameUI& ui) {
  if (Shown(ui.chooseBulletABtn) && Shown(ui.chooseBulletAGiftObj)) return ui.chooseBulletABtn.get();
  if (Shown(ui.chooseBulletBBtn) && Shown(ui.chooseBulletBGiftObj)) return ui.chooseBulletBBtn.get();
  if (Shown(ui.chooseBulletCBtn) && Shown(ui.chooseBulletCGiftObj)) return ui.chooseBulletCBtn.get();
  return nullptr;
}

}  // namespace

// The button a person would tap next, or none. An ammunition view without a free grant is closed,
// and the ammunition button is left alone for the rest of that level: the grants it offers cost a
// video each.
engine::ui::Button* ScreenHand::NextTap(XM_GameUI& ui, bool wantAmmo) {
  if (Shown(ui.chooseWeaponUI)) {
    if (Shown(ui.chooseWeaponRoot) && ui.currentGetWeaponCount < 2)
      return ui.currentGetWeaponCount == 0 ? ui.chooseWeaponABtn.get() : ui.chooseWeaponBBtn.get();
    if (Shown(ui.chooseBulletRoot)) {
      engine::ui::Button* slot = FreeAmmunitionSlot(ui);
      if (slot && wantAmmo) return slot;
      if (!slot) noFreeAmmoLevel_ = ui.currentLevelCount;
    }
    return Shown(ui.CloseChooseWeaponBtn) ? ui.CloseChooseWeaponBtn.get() : nullptr;
  }
  if (Shown(ui.passLevelUI)) return Shown(ui.passLevelNextBtn) ? ui.passLevelNextBtn.get() : nullptr;
  if (Shown(ui.continueUI)) return Shown(ui.continueBtn) ? ui.continueBtn.get() : nullptr;
  if (wantAmmo && noFreeAmmoLevel_ != ui.currentLevelCount && Shown(ui.gameUI) && Shown(ui.addBulletBtn))
    return ui.addBulletBtn.get();
  return nullptr;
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

void ScreenHand::BeforeStep(float dt, bool wantAmmo) {
  XM_GameUI* ui = XM_GameUI::Instance.get();
  engine::ui::Button* button = ui ? NextTap(*ui, wantAmmo) : nullptr;
  if (!button) {
    sinceTap_ = 0.f;  // the first tap on a screen comes a person's pause after it shows
    return;
  }
  sinceTap_ += dt;
  if (sinceTap_ < def_.secondsBetweenTaps) return;
  sinceTap_ = 0.f;
  engine::ui::UiDriver driver(world_);
  if (driver.Press(*button) == engine::ui::PressOutcome::Pressed) ++taps_;
}

}  // namespace game
