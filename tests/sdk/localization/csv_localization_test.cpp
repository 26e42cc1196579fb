/*
 * Checks loading a table from the content folder, switching languages, and what stays in force
 * when either is refused. The fixture writes a two-key table named Localization and counts
 * language-changed events in `changes`. Tests load a table themselves, then assert on texts,
 * events and the captured log. Since the first successful load already raises an event, tests
 * about later ones set `changes` back to 0 first.
 */
#include "sdk/localization/csv_localization.h"

#include <gtest/gtest.h>

#include <string>

#include "content_folder.h"
#include "engine/core/log.h"

namespace sdk::localization {
namespace {

using testing::ContentFolder;
using testing::kSmallHeader;

// The leading :: is needed: inside this namespace plain `testing` finds
// sdk::localization::testing, not GoogleTest.
class CsvLocalizationTest : public ::testing::Test {
 protected:
  // Declared first, so the content path is set before the service is built and reset only after it
  // is destroyed.
  ContentFolder content;
  CsvLocalization service;
  engine::LogCapture log;
  int changes = 0;

  CsvLocalizationTest() {
    content.Write("Localization", std::string(kSmallHeader) +
                                      "Home.Play,PLAY,JOUER,SPIELEN\n"
                                      "Level.PassLevel,PASS LEVEL ({0}/12) !,NIVEAU RÉUSSI ({0}/12) !,\n");
    service.OnLanguageChanged.Add([this] { ++changes; });
  }
};

TEST_F(CsvLocalizationTest, TextsFollowTheCurrentLanguage) {
  ASSERT_TRUE(service.LoadTable("Localization"));
  EXPECT_EQ(service.CurrentLanguage(), "English");
  EXPECT_EQ(service.Get("Home.Play"), "PLAY");
  EXPECT_TRUE(service.SetLanguage("French"));
  EXPECT_EQ(service.Get("Home.Play"), "JOUER");
  EXPECT_EQ(service.Text("Level.PassLevel", 3), "NIVEAU RÉUSSI (3/12) !");
  EXPECT_TRUE(service.SetLanguage("German"));
  EXPECT_EQ(service.Text("Level.PassLevel", 3), "PASS LEVEL (3/12) !");  // empty German cell
  EXPECT_EQ(changes, 3);                                                 // the load and both languages
}

TEST_F(CsvLocalizationTest, AnUnknownLanguageIsRefusedAndTheCurrentOneKept) {
  service.LoadTable("Localization");
  service.SetLanguage("French");
  changes = 0;
  // Names must match exactly: "french" is refused although French is a column.
  for (const char* name : {"Klingon", "french", "", "Chinese"}) {
    EXPECT_FALSE(service.SetLanguage(name)) << name;
  }
  EXPECT_EQ(service.CurrentLanguage(), "French");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"Klingon\" is not a language of the table; French stays"),
            1);
}

TEST_F(CsvLocalizationTest, ReadingTheSameTableAgainLeavesItInForce) {
  ASSERT_TRUE(service.LoadTable("Localization"));
  // A copy, because the second load could replace the table that table() points to.
  TextTable first = *service.table();
  service.SetLanguage("French");
  changes = 0;
  ASSERT_TRUE(service.LoadTable("Localization"));
  EXPECT_EQ(*service.table(), first);
  EXPECT_EQ(service.CurrentLanguage(), "French");
  EXPECT_EQ(changes, 0);  // nothing to refresh
  EXPECT_EQ(service.Get("Home.Play"), "JOUER");
}

TEST_F(CsvLocalizationTest, AChangedTableReplacesTheOldOneAndRefreshes) {
  service.LoadTable("Localization");
  changes = 0;
  content.Write("Localization", std::string(kSmallHeader) + "Home.Play,START,,\n");
  ASSERT_TRUE(service.LoadTable("Localization"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(service.Get("Home.Play"), "START");
  // The new file lacks this key, so finding it would mean the tables had been merged instead of
  // replaced.
  EXPECT_FALSE(service.HasText("Level.PassLevel"));
}

TEST_F(CsvLocalizationTest, ATableThatCannotBeUsedKeepsTheTextsInForce) {
  ASSERT_TRUE(service.LoadTable("Localization"));
  struct Case {
    const char* name;
    std::string resource;
    std::string text;  // written to the resource's file; empty: no file
    const char* logged;
  };
  // The byte-order mark alone makes a non-empty `text`, so that file is written yet holds no
  // header. The oversized case puts 5 MiB after a valid header, so its size is the reason for
  // refusal.
  const Case cases[] = {
      {"missing file", "Missing", "", "cannot read"},
      {"no English column", "Localization", "Key,French\nHome.Play,JOUER\n", "unusable"},
      {"empty file", "Localization", "\xEF\xBB\xBF", "unusable"},
      {"over the size cap", "Localization", std::string(kSmallHeader) + std::string(5u << 20, 'x'),
       "over the cap"},
      {"a name that leaves the folder", "../Localization", "", "not a resource name"},
      {"an absolute name", "/etc/passwd", "", "not a resource name"},
  };
  // The cases share one service, so each relies on the ones before it having left the first table
  // in force.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.text.empty()) content.Write(c.resource, c.text);
    log.Clear();
    changes = 0;
    EXPECT_TRUE(service.LoadTable(c.resource));  // the old table is still in force
    EXPECT_EQ(service.Get("Home.Play"), "PLAY");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.logged), 1);
  }
}

TEST_F(CsvLocalizationTest, WithoutATableKeysShowThemselvesAndAreLoggedOnce) {
  CsvLocalization empty;
  // False here but true for the failed loads above: the result tells whether a table is in force,
  // not whether this read worked.
  EXPECT_FALSE(empty.LoadTable("Missing"));
  EXPECT_EQ(empty.Get("Home.Play"), "Home.Play");
  EXPECT_EQ(empty.Get("Home.Play"), "Home.Play");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no text for key \"Home.Play\" (no table is loaded)"), 1);
}

TEST_F(CsvLocalizationTest, BadRowsAreLoggedWithTheResourceAndLine) {
  content.Write("Broken", std::string(kSmallHeader) + "A,a,b\nB,b,c,d\n");
  ASSERT_TRUE(service.LoadTable("Broken"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "localisation table Broken, line 2: 3 fields where the header has 4"),
            1);
  EXPECT_EQ(service.Get("B"), "b");
}

}  // namespace
}  // namespace sdk::localization
