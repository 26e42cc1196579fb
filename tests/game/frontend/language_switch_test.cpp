/*
 * Checks that a scene object shows one language's objects and hides the other's according to the
 * global GameData. Each case gets its own world and takes a single step.
 */
#include "game/frontend/language.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/state/xm_data.h"

namespace game::test {
namespace {

TEST(LanguageSwitch, ShowsTheObjectsOfTheGamesLanguageAtTheFirstFrame) {
  using GameLanguage = GameDataState::Language;
  struct Case {
    GameLanguage language;
    bool englishShown, chineseShown;
  };
  const Case cases[] = {
      {GameLanguage::English, true, false},
      {GameLanguage::ChineseSimplified, false, true},
      {GameLanguage::NotSet, false, true},  // nothing changes: the objects keep their state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.language));
    engine::World world;
    engine::Object& english = world.CreateObject("EnglishLogo");
    engine::Object& chinese = world.CreateObject("ChineseLogo");
    // English hidden and Chinese shown is the starting state: the English case must flip both, and
    // NotSet must leave exactly this.
    english.SetActive(false);
    auto& sw = world.CreateObject("Language").AddComponent<Language>();
    sw.English = {engine::Ref<engine::Object>(), english.ref()};  // an empty entry is skipped
    sw.ChineseSimplified = {chinese.ref(), engine::Ref<engine::Object>()};
    GameData.language = c.language;
    world.Step(1.f / 60.f);
    EXPECT_EQ(english.activeSelf(), c.englishShown);
    EXPECT_EQ(chinese.activeSelf(), c.chineseShown);
  }
  // GameData outlives the worlds, so the language is put back for later tests.
  GameData.language = GameLanguage::English;
}

}  // namespace
}  // namespace game::test
