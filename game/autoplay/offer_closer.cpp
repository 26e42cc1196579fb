#include "game/autoplay/offer_closer.h"

#include "engine/ui/button.h"
#include "engine/ui/ui_driver.h"
#include "game/level/xm_game_ui.h"

namespace game {
namespace {

bool Shown(const engine::Ref<engine::Object>& panel) {
  const engine::Object* o = panel.get();
  return o && o->activeInHierarchy();
}

// The button a person would tap next on the open offer screen, or none.
engine::ui::Button* NextTap(XM_GameUI& ui) {
  if (!Shown(ui.chooseWeaponUI)) return nullptr;
  if (Shown(ui.chooseWeaponRoot) && ui.currentGetWeaponCount < 2)
    return ui.currentGetWeaponCount == 0 ? ui.chooseWeaponABtn.get() : ui.chooseWeaponBBtn.get();
  return ui.CloseChooseWeaponBtn.get();
}

}  // namespace

OfferCloser::OfferCloser(engine::World& world, OfferCloserDef def) : world_(world), def_(def) {}

void OfferCloser::BeforeStep(float dt) {
  XM_GameUI* ui = XM_GameUI::Instance.get();
  engine::ui::Button* button = ui ? NextTap(*ui) : nullptr;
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
