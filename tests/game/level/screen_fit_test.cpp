// Every screen of an arena visit, laid out for the smallest and largest windows and for 4:3 and
// 21:9: all texts and controls on the window, no control over another, every text legible.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/services/my_icon_ad.h"
#include "tests/game/level/level_flow_fixture.h"
#include "tests/support/screen_fit.h"

namespace game::test {
namespace {

struct ScreenCase {
  const char* name;
  std::vector<std::string_view> shown;  // below the canvas; every other screen is hidden
  std::vector<std::string_view> hidden = {};
};

class ScreenFitTest : public LevelFlowTest {
 protected:
  engine::Object& CanvasObject() { return *driver().Find("Canvas"); }
  // Only the case's screens are up, with every optional part of them shown: the worst case.
  void ShowOnly(const ScreenCase& c) {
    for (engine::Transform* child : CanvasObject().transform().children()) child->object().SetActive(false);
    for (std::string_view path : c.shown) {
      engine::Object* o = driver().Find(std::string("Canvas/") + std::string(path));
      ASSERT_NE(o, nullptr) << path;
      for (engine::Transform* up = &o->transform(); up && up != &CanvasObject().transform();
           up = up->parent())
        up->object().SetActive(true);
    }
    for (std::string_view path : c.hidden)
      driver().Find(std::string("Canvas/") + std::string(path))->SetActive(false);
  }
  // The longest texts the code writes into its figures.
  void FillFigures() {
    ui().hasAmmoCountText->SetText("888/888");
    ui().hasHealthCountText->SetText("100%");
    ui().timeCountText_ContinueUI->SetText("10");
    ui().tipsText->SetText("Ammunition added to the rifle");
    ui().myIconAD->myIconAdName->SetText("Other game");
    for (auto* text : {&ui().chooseWeaponAText, &ui().chooseWeaponBText, &ui().chooseWeaponCText,
                       &ui().chooseBulletAText, &ui().chooseBulletBText, &ui().chooseBulletCText})
      (*text)->SetText("M4A1");
  }
};

TEST_F(ScreenFitTest, EveryScreenFitsEveryWindowFromSmallToWide) {
  StartVisit({.videos = false});
  FillFigures();
  const ScreenCase cases[] = {
      {"hud",
       {"GameUI/HealthBox", "GameUI/AmmoBox", "GameUI/PauseBtn", "GameUI/ReloadBtn", "GameUI/NextWeaponBtn",
        "GameUI/ZoomBtn", "GameUI/AddBulletBtn", "GameUI/CurrentLevelCountText", "GameUI/HasEnemyCountText",
        "GameUI/HasSpiderCountText", "GameUI/HasKillEnemyCountText", "GameUI/HasKillSpiderCountText",
        "LowHealthUI", "TipsUI"}},
      {"weapon offer",
       {"ChooseWeaponUI/ChooseWeaponRoot/ChooseWeaponABtn/ChooseWeaponVideoA",
        "ChooseWeaponUI/ChooseWeaponRoot/ChooseWeaponCBtn/ChooseWeaponVideoC",
        "ChooseWeaponUI/ChooseWeaponRoot/ChooseWeaponBBtn", "ChooseWeaponUI/CloseChooseWeaponBtn"}},
      {"ammunition offer",
       {"ChooseWeaponUI/ChooseBulletRoot/ChooseBulletABtn/ChooseBulletAGiftObj",
        "ChooseWeaponUI/ChooseBulletRoot/ChooseBulletBBtn/VideoADB/ChooseBulletVideoB",
        "ChooseWeaponUI/ChooseBulletRoot/ChooseBulletCBtn/FreeAddBulletC",
        "ChooseWeaponUI/CloseChooseWeaponBtn"},
       {"ChooseWeaponUI/ChooseWeaponRoot"}},
      {"pause", {"PauseUI"}},
      {"scope", {"ZoomUI"}},
      {"continue", {"ContinueUI"}},
      {"game over", {"GameOverUI", "MyIconAD/IconAdBtn"}},
      {"pass level", {"PassLevelUI", "MyIconAD/IconAdBtn"}},
      {"win", {"WinUI", "MyIconAD/IconAdBtn"}},
  };
  auto& canvas = *CanvasObject().GetComponent<engine::ui::Canvas>();
  for (const ScreenCase& c : cases) {
    ShowOnly(c);
    for (glm::vec2 window : testsupport::kFitWindows)
      for (const std::string& problem : testsupport::FitProblems(canvas, window))
        ADD_FAILURE() << c.name << " at " << window.x << "x" << window.y << ": " << problem;
  }
}

}  // namespace
// The low-health warning keeps its state at a death, so the screens that come up over a dead
// player (pause, continue, game over) must be drawn after it, or it writes over their titles.
TEST_F(ScreenFitTest, FullWindowScreensAreDrawnOverTheLowHealthWarning) {
  StartVisit({.videos = false});
  const auto order = [&](std::string_view name) {
    const auto& children = CanvasObject().transform().children();
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i]->object().name() == name) return int(i);
    ADD_FAILURE() << name << " is not a screen of the canvas";
    return -1;
  };
  const int warning = order("LowHealthUI");
  for (std::string_view screen : {"PauseUI", "ContinueUI", "GameOverUI"})
    EXPECT_LT(warning, order(screen)) << screen;
}

}  // namespace game::test
