#include "sdk/localization/text_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdk::localization {
namespace {

std::vector<std::string> Problems(const std::vector<TableProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems)
    if (p.line > 0) out.push_back(std::to_string(p.line) + ": " + p.what);
  return out;
}

TEST(TextTable, EmptyCellsFallBackToEnglishThenToTheKey) {
  std::vector<TableProblem> problems;
  auto table = TextTable::Parse(
      "Key,English,French,German\n"
      "Home.Play,PLAY,JOUER,\n"
      "Home.Share,,,Teilen\n",
      problems);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Text("Home.Play", "French"), "JOUER");
  EXPECT_EQ(table->Text("Home.Play", "German"), "PLAY");         // empty cell
  EXPECT_EQ(table->Text("Home.Play", "Thai"), "PLAY");           // no Thai column
  EXPECT_EQ(table->Text("Home.Share", "French"), "Home.Share");  // no English either
  EXPECT_EQ(table->Text("Home.Share", "German"), "Teilen");
  // Cell gives the raw cell without the fallbacks that Text applies.
  EXPECT_EQ(table->Cell("Home.Play", "German"), "");
  EXPECT_EQ(table->keys(), (std::vector<std::string>{"Home.Play", "Home.Share"}));
  EXPECT_TRUE(table->HasColumn("German"));
  EXPECT_FALSE(table->HasColumn("Thai"));
}

TEST(TextTable, BadRowsAreReportedWithTheirLineAndSkipped) {
  std::vector<TableProblem> problems;
  auto table = TextTable::Parse(
      "Key,English,French\n"
      "A,a,fa\n"
      "B,b\n"             // too few fields
      "C,c,fc,extra\n"    // too many
      ",d,fd\n"           // no key
      "A,again,encore\n"  // duplicate key
      "E,\"open,fe\n"     // unterminated quote
      "F,f,ff\n",
      problems);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->keys(), (std::vector<std::string>{"A", "F"}));
  EXPECT_EQ(table->Text("A", "French"), "fa");  // the first definition stays
  EXPECT_EQ(Problems(problems), (std::vector<std::string>{
                                    "7: a quoted field is never closed; row skipped",
                                    "3: 2 fields where the header has 3; row skipped",
                                    "4: 4 fields where the header has 3; row skipped",
                                    "5: the row has no key; row skipped",
                                    "6: key \"A\" is already defined on line 2; row skipped",
                                }));
}

TEST(TextTable, HeaderColumnsAreLanguageNames) {
  std::vector<TableProblem> problems;
  auto table = TextTable::Parse("Key,English,Klingon,French,French\nA,a,k,f1,f2\n", problems);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Text("A", "French"), "f1");
  // Columns count from 1 with Key as the first, so Klingon is 3 and the second French is 5.
  EXPECT_EQ(Problems(problems),
            (std::vector<std::string>{"1: column 3 \"Klingon\" is not a language; ignored",
                                      "1: column 5 repeats French; ignored"}));
  int missingColumns = 0;
  for (const auto& p : problems) missingColumns += p.line == 0 && !p.fatal ? 1 : 0;
  // 16 missing plus the 2 present makes 18 languages; adding one to the set changes this number.
  EXPECT_EQ(missingColumns, 16);  // every language but English and French
}

TEST(TextTable, ATableWithoutEnglishOrWithoutRowsIsRefused) {
  // In turn: no English column, no text, blank lines that yield no record, a header with only the
  // key column, and a header lost to an unclosed quote.
  const char* refused[] = {"Key,French\nA,f\n", "", "\n\n", "Key\nA\n", "\"Key,English\nA,a\n"};
  for (const char* csv : refused) {
    std::vector<TableProblem> problems;
    EXPECT_FALSE(TextTable::Parse(csv, problems)) << csv;
    ASSERT_FALSE(problems.empty());
    // The fatal problem must come last, after any lesser ones.
    EXPECT_TRUE(problems.back().fatal);
  }
}

}  // namespace
}  // namespace sdk::localization
