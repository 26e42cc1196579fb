/*
 * Drives the language panel as a player would and checks what follows. Each test starts from a hub
 * built for a British system, builds a hidden panel, opens it by activating its object and presses
 * buttons. The outcome is read in up to three places that must agree: the language in force, the
 * hub's curLanguage and the button colours. Opening has to come before pressing, since the panel
 * wires its buttons when first shown.
 */
#include "game/frontend/language_setting.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "frontend_fixture.h"

namespace game::test {
namespace {

// Highlighted() compares colours exactly, so these two must differ from each other.
constexpr glm::vec4 kSelected{0.f, 1.f, 0.f, 1.f};
constexpr glm::vec4 kDefault{0.5f, 0.5f, 0.5f, 1.f};

class LanguageSettingTest : public FrontendTest {
 protected:
  // A member initialiser, so the hub is built for each test once the FrontendTest base is
  // constructed and before the test body runs.
  MyLanguage& myLanguage = BuildHub("en_GB");

  // A hidden panel with all eighteen buttons (each with its Image), or all but `missing`.
  LanguageSetting& BuildPanel(std::optional<Languages> missing = std::nullopt) {
    world->BeginBuild();
    engine::Object& object = world->CreateObject("LanguagePanel");
    auto& panel = object.AddComponent<LanguageSetting>();
    panel.selectedColor = kSelected;
    panel.defaultColor = kDefault;
    for (int value = 0; value < kLanguageCount; ++value) {
      // The slot that ButtonOf() gives for this language stays empty, as if the button had never
      // been assigned.
      if (missing && int(*missing) == value) continue;
      engine::Object& button =
          world->CreateObject(std::string(LanguageName(Languages(value))), &object.transform());
      button.AddComponent<engine::ui::Image>();
      *panel.ButtonOf(Languages(value)) = button.AddComponent<engine::ui::Button>();
    }
    // Hidden before EndBuild(), so that the panel's first activation is the one in Open().
    object.SetActive(false);
    world->EndBuild();
    return panel;
  }

  void Open(LanguageSetting& panel) { panel.object().SetActive(true); }
  // Dereferences the slot, so the language must have a button: never the one passed as `missing`.
  void Press(LanguageSetting& panel, Languages language) { (*panel.ButtonOf(language))->Press(); }

  // The languages whose button shows the selected colour; every other one must show the default.
  std::vector<Languages> Highlighted(LanguageSetting& panel) {
    std::vector<Languages> selected;
    for (int value = 0; value < kLanguageCount; ++value) {
      const auto& button = *panel.ButtonOf(Languages(value));
      if (!button) continue;
      const glm::vec4& color = button->object().GetComponent<engine::ui::Image>()->color;
      if (color == kSelected) {
        selected.push_back(Languages(value));
      } else {
        // A button in some third colour fails the test here instead of passing as unselected.
        EXPECT_EQ(color, kDefault) << LanguageName(Languages(value));
      }
    }
    return selected;
  }
};

TEST_F(LanguageSettingTest, OpeningThePanelHighlightsTheHubsLanguage) {
  LanguageSetting& panel = BuildPanel();
  // Set after the panel is built but before it opens, so the highlight must be taken from the hub
  // at opening time.
  myLanguage.curLanguage = Languages::Japanese;
  Open(panel);
  EXPECT_EQ(Highlighted(panel), std::vector<Languages>{Languages::Japanese});
}

TEST_F(LanguageSettingTest, EachButtonPutsItsLanguageInForce) {
  LanguageSetting& panel = BuildPanel();
  Open(panel);
  // Expecting exactly one highlight in each pass also checks that the button pressed in the pass
  // before has gone back to the default colour.
  for (int value = kLanguageCount - 1; value >= 0; --value) {
    auto language = Languages(value);
    Press(panel, language);
    EXPECT_EQ(Current(), LanguageName(language));
    EXPECT_EQ(myLanguage.curLanguage, language);
    EXPECT_EQ(Highlighted(panel), std::vector<Languages>{language});
  }
}

TEST_F(LanguageSettingTest, OnlyTheLastChoiceStaysHighlighted) {
  LanguageSetting& panel = BuildPanel();
  Open(panel);
  Press(panel, Languages::German);
  Press(panel, Languages::Uzbek);
  EXPECT_EQ(Highlighted(panel), std::vector<Languages>{Languages::Uzbek});
  EXPECT_EQ(Current(), "Uzbek");
}

TEST_F(LanguageSettingTest, AChoiceIsHighlightedAgainWhenThePanelReopens) {
  LanguageSetting& panel = BuildPanel();
  Open(panel);
  Press(panel, Languages::French);
  panel.object().SetActive(false);
  // With all buttons painted as selected, the reopened panel passes only if it repaints the other
  // seventeen as well as French.
  for (int value = 0; value < kLanguageCount; ++value) {  // something else repaints meanwhile
    (*panel.ButtonOf(Languages(value)))->object().GetComponent<engine::ui::Image>()->color = kSelected;
  }
  Open(panel);
  EXPECT_EQ(Highlighted(panel), std::vector<Languages>{Languages::French});
}

TEST_F(LanguageSettingTest, AValueOutsideTheLanguagesHighlightsNothing) {
  LanguageSetting& panel = BuildPanel();
  myLanguage.curLanguage = Languages(42);
  Open(panel);
  EXPECT_TRUE(Highlighted(panel).empty());
}

TEST_F(LanguageSettingTest, AMissingButtonIsLoggedAndTheOthersStillWork) {
  // Must exist before Open(), which is when the warning is written.
  engine::LogCapture log;
  LanguageSetting& panel = BuildPanel(Languages::Thai);
  Open(panel);  // the panel is created, and wires its buttons, when first shown
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "language panel LanguagePanel: the Thai button is not set"),
            1);
  Press(panel, Languages::Persian);
  EXPECT_EQ(Current(), "Persian");
  EXPECT_EQ(Highlighted(panel), std::vector<Languages>{Languages::Persian});
}

TEST_F(LanguageSettingTest, WithoutAHubLanguageThePanelStillSwitches) {
  world->Destroy(*world->Find("Orva"));
  // The step lets the destruction take effect. From here on the fixture's myLanguage refers to a
  // destroyed component and must not be used in this test.
  world->Step(1.f / 60.f);
  ASSERT_EQ(HubLanguage(), nullptr);
  LanguageSetting& panel = BuildPanel();
  Open(panel);
  EXPECT_TRUE(Highlighted(panel).empty());
  Press(panel, Languages::Korean);
  EXPECT_EQ(Current(), "Korean");
  EXPECT_EQ(Highlighted(panel), std::vector<Languages>{Languages::Korean});
}

// Loading a scene that carries a hub again brings a second hub, which removes itself; its language
// component must leave the player's choice in force.
TEST_F(LanguageSettingTest, ASecondHubFromALaterSceneLoadKeepsThePlayersChoice) {
  LanguageSetting& panel = BuildPanel();
  Open(panel);
  Press(panel, Languages::German);
  {
    // French is neither the start-up language nor the player's choice, so a second component that
    // followed the system would show up in Current().
    SystemLocale system("fr_FR");
    engine::Object& duplicate = world->CreateObject("Orva");
    duplicate.AddComponent<Orva>();
    duplicate.AddComponent<MyLanguage>();
  }
  world->Step(1.f / 60.f);
  EXPECT_EQ(Current(), "German");
  ASSERT_EQ(HubLanguage(), &myLanguage) << "the first hub stays";
  EXPECT_EQ(myLanguage.curLanguage, Languages::German);
  // Closing and reopening makes the panel take its highlight afresh from the hub that stayed.
  panel.object().SetActive(false);
  Open(panel);
  EXPECT_EQ(Highlighted(panel), std::vector<Languages>{Languages::German});
}

}  // namespace
}  // namespace game::test
