/*
 * Follows the choice of language from the system's locale to the texts on screen. The first tests
 * take the pure steps alone: a locale string becomes a system language name, and that name becomes
 * a Languages value. The start-up tests then build a hub, which reads the text table and puts a
 * language in force, a stored choice coming before the system's. Replacing the world stands for a
 * new run of the game, because the settings survive it.
 */
#include "game/frontend/languages.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "frontend_fixture.h"
#include "game/frontend/language_manager.h"
#include "game/frontend/text_keys.h"
#include "sdk/localization/csv_localization.h"

namespace game::test {
namespace {

TEST(LanguageChoice, TheSystemLanguageGivesTheStartUpLanguage) {
  struct Case {
    const char* locale;
    Languages expected;
  };
  // Regions share a language (es_MX gives Spanish, de_AT German) except for Chinese, where the
  // region picks the script: CN gives Simplified, TW and HK Traditional. Both id and the older
  // code in mean Indonesian.
  const Case cases[] = {
      {"en_US.UTF-8", Languages::English},
      {"ru_RU.UTF-8", Languages::Russian},
      {"es_MX", Languages::Spanish},
      {"tr_TR", Languages::Turkish},
      {"ar_EG.UTF-8", Languages::Arabic},
      {"fr_CA", Languages::French},
      {"id_ID", Languages::Indonesian},
      {"in_ID", Languages::Indonesian},
      {"uk_UA", Languages::Ukrainian},
      {"vi_VN", Languages::Vietnamese},
      {"th_TH", Languages::Thai},
      {"pt_BR.UTF-8", Languages::Portuguese},
      {"ja_JP", Languages::Japanese},
      {"ko_KR", Languages::Korean},
      {"zh_CN.UTF-8", Languages::ChineseSimplified},
      {"zh_TW", Languages::ChineseTraditional},
      {"zh_HK", Languages::ChineseTraditional},
      {"de_AT", Languages::German},
      // Persian and Uzbek are chosen on the panel only.
      {"fa_IR", Languages::English},
      {"uz_UZ", Languages::English},
      // Languages the game has no texts for, and no language at all.
      {"it_IT", Languages::English},
      {"pl_PL", Languages::English},
      {"C", Languages::English},
      {"", Languages::English},
  };
  for (const Case& c : cases) {
    // The name between the two steps is kept so that a failure shows which of them went wrong.
    std::string system = engine::Application::LanguageFromLocale(c.locale);
    EXPECT_EQ(LanguageFromSystem(system), c.expected) << c.locale << " (" << system << ")";
  }
}

TEST(LanguageChoice, GenericChineseAndUnknownNamesGiveEnglish) {
  // "Chinese" without a script is not taken for Simplified, and "english" fails because the match
  // is case-sensitive.
  for (const char* name : {"Chinese", "Unknown", "", "english", "Klingon"}) {
    EXPECT_EQ(LanguageFromSystem(name), Languages::English) << name;
  }
  EXPECT_EQ(LanguageFromSystem("ChineseSimplified"), Languages::ChineseSimplified);
}

TEST(LanguageChoice, ValuesAreNamedAsTheTableColumns) {
  EXPECT_EQ(LanguageName(Languages::English), "English");
  EXPECT_EQ(LanguageName(Languages::Thai), "Thai");
  EXPECT_EQ(LanguageName(Languages::ChineseTraditional), "ChineseTraditional");
  EXPECT_EQ(LanguageName(Languages::German), "German");
  // The eighteen values run from 0 to 17. The neighbours on both sides give an empty name instead
  // of reading past the names.
  EXPECT_EQ(LanguageName(Languages(18)), "");
  EXPECT_EQ(LanguageName(Languages(-1)), "");
}

using StartUpTest = FrontendTest;

TEST_F(StartUpTest, MyLanguageReadsTheTableAndFollowsTheSystem) {
  MyLanguage& myLanguage = BuildHub("fr_FR.UTF-8");
  EXPECT_EQ(myLanguage.curLanguage, Languages::French);
  EXPECT_EQ(Current(), "French");
  EXPECT_EQ(sdk::localization::Get().Get(TextKeys::kPlay), "JOUER");
  EXPECT_EQ(HubLanguage(), &myLanguage);
  // The remove-ads countdown now speaks the table's language too.
  EXPECT_EQ(RemoveAdsUI::Localize(TextKeys::kTimeLeft), "Temps restant : ");
}

// A language chosen in an earlier run wins over the system's; a stored name that is not a language of
// the game is logged and the system decides.
TEST_F(StartUpTest, TheStoredChoiceOfAnEarlierRunWinsOverTheSystem) {
  // The lower-case "japanese" is refused like "Klingon": a stored name must match exactly.
  const struct {
    const char* stored;
    Languages expected;
    bool logged;
  } cases[] = {{"Japanese", Languages::Japanese, false},
               {"Uzbek", Languages::Uzbek, false},
               {"Klingon", Languages::French, true},
               {"japanese", Languages::French, true}};
  for (const auto& c : cases) {
    // Stored before the hub is built, since the hub decides on its language while being built.
    engine::Settings::SetString("Language", c.stored);
    engine::LogCapture log;
    // Destroys the previous case's world with its hub, so references into it end here.
    world.emplace();
    MyLanguage& myLanguage = BuildHub("fr_FR.UTF-8");
    EXPECT_EQ(myLanguage.curLanguage, c.expected) << c.stored;
    EXPECT_EQ(Current(), LanguageName(c.expected)) << c.stored;
    EXPECT_EQ(log.Contains("stored language"), c.logged) << c.stored;
  }
}

TEST_F(StartUpTest, AChoiceIsStoredForTheNextStart) {
  BuildHub("fr_FR.UTF-8");
  ChooseLanguage(Languages::Korean);
  EXPECT_EQ(Current(), "Korean");
  EXPECT_EQ(HubLanguage()->curLanguage, Languages::Korean);
  EXPECT_EQ(engine::Settings::GetString("Language"), "Korean");
  // The system is still French in the new world, so Korean can come only from the stored choice.
  world.emplace();
  EXPECT_EQ(BuildHub("fr_FR.UTF-8").curLanguage, Languages::Korean);
}

TEST_F(StartUpTest, APersianSystemStartsInEnglish) {
  MyLanguage& myLanguage = BuildHub("fa_IR.UTF-8");
  EXPECT_EQ(myLanguage.curLanguage, Languages::English);
  EXPECT_EQ(Current(), "English");
}

TEST_F(StartUpTest, ASceneLanguageManagerReadsTheTableAgainAndReappliesTheSystemLanguage) {
  BuildHub("de_DE");
  // A cast to a reference throws if another kind of service is installed, which fails the test at
  // once.
  auto& service = dynamic_cast<sdk::localization::CsvLocalization&>(sdk::localization::Get());
  ASSERT_NE(service.table(), nullptr);
  // A copy, not a reference: the manager makes the service read its table again, and the old
  // contents are needed for the comparison.
  const sdk::localization::TextTable first = *service.table();
  // Moves the service off German, so that finding German again below must be the manager's doing.
  service.SetLanguage("Korean");  // a choice made on the panel earlier in the run

  SystemLocale system("de_DE");
  auto& manager = world->CreateObject("LanguageManager").AddComponent<LanguageManager>();
  EXPECT_EQ(manager.settingLanguage, Languages::German);
  EXPECT_EQ(Current(), "German");
  EXPECT_EQ(*service.table(), first);
}

TEST_F(StartUpTest, WithoutATableTheRemoveAdsScreenKeepsItsOwnText) {
  // Points at a folder that does not exist while the hub looks for its table. The path is reset
  // straight afterwards so that later tests find the real content.
  engine::Application::SetContentPath("/nonexistent-ossuary-content");
  BuildHub("fr_FR");
  engine::Application::SetContentPath({});
  // The language is put in force even though there are no texts for it; what falls back is the
  // text, to the screen's own English.
  EXPECT_EQ(Current(), "French");
  EXPECT_EQ(RemoveAdsUI::Localize(TextKeys::kTimeLeft), "Time left: ");
}

}  // namespace
}  // namespace game::test
