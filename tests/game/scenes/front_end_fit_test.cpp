// The loading and home screens with every panel of theirs, laid out for the smallest and largest
// windows and for 4:3 and 21:9: all texts and controls on the window, none over another, legible.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_driver.h"
#include "tests/game/scenes/home_screen_fixture.h"
#include "tests/support/screen_fit.h"

namespace game::test {
namespace {

class FrontEndFitTest : public HomeScreenTest {
 protected:
  engine::ui::UiDriver driver() { return engine::ui::UiDriver(*world); }
  // Only the case's panels are up (each with its ancestors), everything else of the screen hidden.
  void ShowOnly(const std::vector<std::string_view>& shown) {
    for (std::string_view level : {"Canvas", "Canvas/HomePanel", "Canvas/HomePanel/VideoArea/MyVideoAD"})
      for (engine::Transform* child : driver().Find(level)->transform().children())
        child->object().SetActive(false);
    engine::Object& canvas = *driver().Find("Canvas");
    for (std::string_view path : shown) {
      engine::Object* o = driver().Find(std::string("Canvas/") + std::string(path));
      ASSERT_NE(o, nullptr) << path;
      for (engine::Transform* up = &o->transform(); up && up != &canvas.transform(); up = up->parent())
        up->object().SetActive(true);
    }
  }
};

TEST_F(FrontEndFitTest, EveryPanelFitsEveryWindowFromSmallToWide) {
  BuildHub();
  LoadHome(false);
  const struct {
    const char* name;
    std::vector<std::string_view> shown;
  } cases[] = {
      {"menu", {"HomePanel/HomeUI", "HomePanel/MyIconAD/IconAdBtn", "HomePanel/VideoArea/MyVideoAD/HPAd"}},
      {"menu with a portrait trailer", {"HomePanel/HomeUI", "HomePanel/VideoArea/MyVideoAD/SPAd"}},
      {"arena choice", {"HomePanel/MapUI"}},
      {"exit dialog", {"HomePanel/ExitUI"}},
      {"languages", {"HomePanel/SettingsUI"}},
      {"loading", {"LoadingUI"}},
      {"age notice", {"LoadingUI/AgeTipsUI"}},
  };
  auto& canvas = *driver().Find("Canvas")->GetComponent<engine::ui::Canvas>();
  for (const auto& c : cases) {
    ShowOnly(c.shown);
    for (glm::vec2 window : testsupport::kFitWindows)
      for (const std::string& problem : testsupport::FitProblems(canvas, window))
        ADD_FAILURE() << c.name << " at " << window.x << "x" << window.y << ": " << problem;
  }
}

}  // namespace
}  // namespace game::test
