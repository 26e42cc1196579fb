// The options screen as the home screen opens it: Options beside Settings, Back to the menu, and the
// language row choosing (and storing) the language as the language panel does.
#include <gtest/gtest.h>

#include "engine/storage/settings.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/options/display_options.h"
#include "tests/game/scenes/home_screen_fixture.h"

namespace game::test {
namespace {

using engine::ui::PressOutcome;

// Opens the home screen as a later visit, so the menu is up at once, with the real text table
// loaded and English chosen. Texts can then be compared word for word.
class HomeOptionsTest : public HomeScreenTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: it opens the scratch settings and resets the localization
    // that the next lines fill.
    HomeScreenTest::SetUp();
    sdk::localization::Get().LoadTable("Localization");
    sdk::localization::Get().SetLanguage("English");
    BuildHub();
    home = &LoadHome(false);
  }
  engine::ui::UiDriver driver() { return engine::ui::UiDriver(*world); }
  // False both when no such object exists and when it, or a parent of it, is inactive. A panel
  // that is active under a hidden parent therefore does not count as shown.
  bool Shown(std::string_view name) {
    engine::Object* o = driver().Locate(name);
    return o && o->activeInHierarchy();
  }
  // A wrong path or an object without a Text gives "(none)", so the comparison fails with a
  // readable value instead of a null access.
  std::string TextOf(std::string_view path) {
    engine::Object* o = driver().Locate(path);
    auto* text = o ? o->GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->text() : "(none)";
  }
  // Points into the loaded scene, which owns the screen; it holds only until another scene is
  // loaded.
  XM_HomeUI* home = nullptr;
};

TEST_F(HomeOptionsTest, OptionsOpensFromTheMenuAndBackReturnsToIt) {
  ASSERT_FALSE(Shown("OptionsUI"));
  ASSERT_EQ(driver().Press("OptionsBtn"), PressOutcome::Pressed);
  Frame();
  EXPECT_TRUE(Shown("OptionsUI"));
  EXPECT_FALSE(On(home->homeUI));
  EXPECT_EQ(TextOf("Canvas/HomePanel/OptionsUI/Box/Title"), "Options");
  EXPECT_EQ(TextOf("Canvas/HomePanel/OptionsUI/Box/General/WindowSizeValue"), "1280x720");
  // One press moves one size up, from 1280x720 to 1600x900, and both the stored value and the
  // label must follow without a frame in between.
  ASSERT_EQ(driver().Press("WindowSizeLarger"), PressOutcome::Pressed);
  EXPECT_EQ(StoredWindowSize(), (WindowSize{1600, 900}));
  EXPECT_EQ(TextOf("Canvas/HomePanel/OptionsUI/Box/General/WindowSizeValue"), "1600x900");
  ASSERT_EQ(driver().Press("FullscreenSwitch"), PressOutcome::Pressed);
  EXPECT_TRUE(StoredFullscreen());
  EXPECT_EQ(TextOf("Canvas/HomePanel/OptionsUI/Box/General/FullscreenSwitch/Text"), "On");

  ASSERT_EQ(driver().Press("OptionsBackButton"), PressOutcome::Pressed);
  Frame();
  EXPECT_FALSE(Shown("OptionsUI"));
  EXPECT_TRUE(On(home->homeUI)) << "back where it came from";
}

TEST_F(HomeOptionsTest, TheLanguageRowStepsThroughTheLanguagesAndStoresTheChoice) {
  ASSERT_EQ(driver().Press("OptionsBtn"), PressOutcome::Pressed);
  Frame();
  const std::string value = "Canvas/HomePanel/OptionsUI/Box/General/LanguageValue/Text";
  EXPECT_EQ(TextOf(value), "English");
  ASSERT_EQ(driver().Press("LanguageNext"), PressOutcome::Pressed);
  EXPECT_EQ(sdk::localization::Get().CurrentLanguage(), "Russian");
  EXPECT_EQ(engine::Settings::GetString("Language"), "Russian");
  EXPECT_EQ(TextOf(value), "Русский");
  EXPECT_EQ(TextOf("Canvas/HomePanel/OptionsUI/Box/Title"), "Настройки") << "the screen speaks it at once";
  ASSERT_EQ(driver().Press("LanguagePrevious"), PressOutcome::Pressed);
  // The first press goes from Russian back to English, the first language; the second wraps round
  // to the last one.
  ASSERT_EQ(driver().Press("LanguagePrevious"), PressOutcome::Pressed);
  EXPECT_EQ(sdk::localization::Get().CurrentLanguage(), "German") << "from the first back to the last";
}

}  // namespace
}  // namespace game::test
