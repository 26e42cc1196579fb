/*
 * Each step picks at most one button of the home screen and presses it once a timer says it is
 * due. The timer grows only while there is a button to press and starts over when there is none.
 */
#include "game/autoplay/home_chooser.h"

#include "engine/ui/button.h"
#include "engine/ui/ui_driver.h"
#include "game/frontend/xm_home_ui.h"

namespace game {
namespace {

bool Shown(const engine::Ref<engine::ui::Button>& button) {
  const engine::ui::Button* b = button.get();
  return b && b->object().activeInHierarchy();
}

// The button a person would tap next on the home screen, or none.
engine::ui::Button* NextTap(XM_HomeUI& home) {
  // When both buttons show, this one wins, so playBtn is pressed only while mazeWallBtn is hidden
  // or missing.
  if (Shown(home.mazeWallBtn)) return home.mazeWallBtn.get();
  if (Shown(home.playBtn)) return home.playBtn.get();
  return nullptr;
}

}  // namespace

HomeChooser::HomeChooser(engine::World& world, HomeChooserDef def) : world_(world), def_(def) {}

void HomeChooser::BeforeStep(float dt) {
  XM_HomeUI* home = XM_HomeUI::Instance.get();
  engine::ui::Button* button = home ? NextTap(*home) : nullptr;
  if (!button) {
    sinceShown_ = 0.f;
    return;
  }
  sinceShown_ += dt;
  if (sinceShown_ < def_.secondsBetweenTaps) return;
  // Reset before the press, so a press that does not go through also waits a full interval before
  // the next try.
  sinceShown_ = 0.f;
  engine::ui::UiDriver driver(world_);
  if (driver.Press(*button) == engine::ui::PressOutcome::Pressed) ++taps_;
}

}  // namespace game
