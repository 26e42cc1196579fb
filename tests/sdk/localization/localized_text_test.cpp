/*
 * Checks that a LocalizedText component keeps an engine text in step with the service that Get()
 * returns. The fixture installs a fresh service and loads a table for each test, and Label builds
 * an object holding both components. Tests then change the language and read the text back, or
 * hide, destroy or re-service the object to see that its listener goes away.
 */
#include "sdk/localization/localized_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content_folder.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "sdk/localization/csv_localization.h"

namespace sdk::localization {
namespace {

using testing::ContentFolder;
using testing::kSmallHeader;

// As GoogleTest's namespace is hidden by sdk::localization::testing here, the base class needs its
// leading ::.
class LocalizedTextTest : public ::testing::Test {
 protected:
  ContentFolder content;
  engine::World world;

  LocalizedTextTest() {
    content.Write("Localization", std::string(kSmallHeader) +
                                      "Home.Play,PLAY,JOUER,SPIELEN\n"
                                      "Level.PassLevel,PASS LEVEL ({0}/12) !,NIVEAU RÉUSSI ({0}/12) !,LEVEL "
                                      "GESCHAFFT ({0}/12)!\n");
    // Drops whatever service an earlier test left, so its language and listeners do not carry
    // over.
    Install(nullptr);
    Get().LoadTable("Localization");
  }
  // Runs before the members are destroyed, so the service is replaced while the world's components
  // still exist; they have to cope with that, as OutlivesTheServiceItListenedTo checks.
  ~LocalizedTextTest() override { Install(nullptr); }

  // A Text with a LocalizedText of `key` beside it, both created with the object.
  engine::ui::Text& Label(std::string_view key) {
    // The key is set before EndBuild, and the text is correct once Label returns: tests read it
    // without stepping the world.
    world.BeginBuild();
    engine::Object& object = world.CreateObject("Label");
    auto& text = object.AddComponent<engine::ui::Text>();
    object.AddComponent<LocalizedText>().key = key;
    world.EndBuild();
    return text;
  }
};

TEST_F(LocalizedTextTest, ShowsItsKeyAndFollowsTheLanguage) {
  engine::ui::Text& text = Label("Home.Play");
  EXPECT_EQ(text.text(), "PLAY");
  Get().SetLanguage("German");
  EXPECT_EQ(text.text(), "SPIELEN");
  Get().SetLanguage("Thai");  // no column: English
  EXPECT_EQ(text.text(), "PLAY");
}

TEST_F(LocalizedTextTest, CodeSetTextsKeepTheirNumbersAcrossLanguageChanges) {
  engine::ui::Text& text = Label("");
  auto& localized = *text.object().GetComponent<LocalizedText>();
  // The component has to keep the 3, because SetLanguage below passes no arguments and the French
  // text must still show it.
  localized.SetKey("Level.PassLevel", 3);
  EXPECT_EQ(text.text(), "PASS LEVEL (3/12) !");
  Get().SetLanguage("French");
  EXPECT_EQ(text.text(), "NIVEAU RÉUSSI (3/12) !");
  localized.SetKey("Level.PassLevel", 4);
  EXPECT_EQ(text.text(), "NIVEAU RÉUSSI (4/12) !");
}

TEST_F(LocalizedTextTest, AHiddenTextCatchesUpWhenShownAgain) {
  engine::ui::Text& text = Label("Home.Play");
  text.object().SetActive(false);
  Get().SetLanguage("French");
  // The old text stays while the object is hidden; the new language is picked up on activation.
  EXPECT_EQ(text.text(), "PLAY");
  EXPECT_EQ(Get().OnLanguageChanged.Count(), 0);  // it stopped listening
  text.object().SetActive(true);
  EXPECT_EQ(text.text(), "JOUER");
}

TEST_F(LocalizedTextTest, WritesToItsTargetWhenOneIsSet) {
  world.BeginBuild();
  engine::Object& own = world.CreateObject("Own");
  auto& ownText = own.AddComponent<engine::ui::Text>();
  ownText.SetText("untouched");
  engine::Object& other = world.CreateObject("Other");
  auto& otherText = other.AddComponent<engine::ui::Text>();
  auto& localized = own.AddComponent<LocalizedText>();
  localized.key = "Home.Play";
  localized.target = otherText;
  world.EndBuild();
  EXPECT_EQ(ownText.text(), "untouched");
  EXPECT_EQ(otherText.text(), "PLAY");
}

TEST_F(LocalizedTextTest, OutlivesTheServiceItListenedTo) {
  engine::ui::Text& text = Label("Home.Play");
  Install(std::make_unique<CsvLocalization>());  // the old service and its event are gone
  text.object().SetActive(false);                // must not reach the old service
  // The new service starts without a table. SPIELEN at the end can come only from it, since the
  // old one was never set to German.
  Get().LoadTable("Localization");
  Get().SetLanguage("German");
  text.object().SetActive(true);
  EXPECT_EQ(text.text(), "SPIELEN");
}

TEST_F(LocalizedTextTest, ADestroyedTextIsNoLongerRefreshed) {
  engine::ui::Text& text = Label("Home.Play");
  world.Destroy(text.object());
  // Gives the world one frame to finish the removal. `text` must not be used after this.
  world.Step(1.f / 60.f);
  Get().SetLanguage("French");  // would touch freed memory if the listener stayed
  EXPECT_EQ(Get().OnLanguageChanged.Count(), 0);
}

}  // namespace
}  // namespace sdk::localization
