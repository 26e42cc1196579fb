// The game's own table, content/localization/Localization.csv: complete in all eighteen languages,
// placeholders intact, the system's fixed English texts exact, button texts short, and a row for
// every key the code names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "game/aids/aid_texts.h"
#include "game/frontend/text_keys.h"
#include "sdk/localization/csv_localization.h"
#include "sdk/localization/language_names.h"
#include "sdk/localization/text_format.h"
#include "sdk/localization/text_table.h"

namespace game::test {
namespace {

using sdk::localization::kLanguageNames;
using sdk::localization::TextTable;

// Binary mode keeps the bytes as they are on disk, line ends included. A file that cannot be
// opened gives an empty string, which SetUpTestSuite() relies on to notice a missing table.
std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 continue a character. For
// "é", bytes C3 A9, C3 & C0 is C0 and counts, while A9 & C0 is 80 and does not: one code point.
std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

class LocalizationTable : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the file is read and parsed a single time. If the assertion
  // on the text fails, table_ stays empty and each test stops at its own ASSERT_TRUE(table_).
  static void SetUpTestSuite() {
    auto file = sdk::localization::CsvLocalization::ResourceFile("Localization");
    std::string text = ReadWhole(file);
    ASSERT_FALSE(text.empty()) << file;
    table_ = TextTable::Parse(text, problems_);
  }
  // Shared by all tests of the suite, which must therefore treat it as read-only.
  static inline std::optional<TextTable> table_;
  static inline std::vector<sdk::localization::TableProblem> problems_;
};

TEST_F(LocalizationTable, ReadsWithoutAProblem) {
  ASSERT_TRUE(table_);
  // Adds one failure per problem, so a single run lists all the bad lines.
  for (const auto& problem : problems_) ADD_FAILURE() << "line " << problem.line << ": " << problem.what;
}

TEST_F(LocalizationTable, EveryRowHasAllEighteenLanguages) {
  ASSERT_TRUE(table_);
  for (std::string_view language : kLanguageNames) EXPECT_TRUE(table_->HasColumn(language)) << language;
  for (const std::string& key : table_->keys()) {
    for (std::string_view language : kLanguageNames) {
      std::string_view cell = table_->Cell(key, language);
      EXPECT_FALSE(cell.empty()) << key << " has no " << language << " text";
      EXPECT_EQ(cell.find('\n'), std::string_view::npos) << key << " / " << language;
      // The check for an empty cell comes first because front() on an empty view is undefined; the
      // empty cell itself has already been reported above.
      EXPECT_FALSE(!cell.empty() && cell.front() == ' ')
          << key << " / " << language << " starts with a space";
    }
  }
}

TEST_F(LocalizationTable, TranslationsKeepTheEnglishPlaceholders) {
  ASSERT_TRUE(table_);
  for (const std::string& key : table_->keys()) {
    // The English cell sets the standard: a translation of "Get Weapon : {0}" that lost its {0}
    // would drop the weapon's name on screen.
    auto english = sdk::localization::Placeholders(table_->Cell(key, "English"));
    for (std::string_view language : kLanguageNames) {
      EXPECT_EQ(sdk::localization::Placeholders(table_->Cell(key, language)), english)
          << key << " / " << language;
    }
  }
}

TEST_F(LocalizationTable, TheSystemsFixedTextsAreTheEnglishColumn) {
  ASSERT_TRUE(table_);
  struct Fixed {
    std::string_view key;
    std::string_view english;
  };
  // Compared character for character, so the odd spacing, the capitals and the trailing space of
  // "Time left: " all count. Changing one of these texts means changing both the table and this
  // list.
  const Fixed fixed[] = {
      {TextKeys::kPassLevel, "PASS LEVEL ({0}/12) !"},
      {TextKeys::kGetWeapon, "Get Weapon : {0}"},
      {TextKeys::kAddWeapon, "Add {0}"},
      {TextKeys::kVideoNotReadyTryLater, "Video not ready,Try later!"},
      {TextKeys::kVideoIsNotReady, "Video is Not Ready !"},
      {TextKeys::kVideoWasSkipped, "Video Was Skipped !"},
      {TextKeys::kVideoWasFailed, "Video Was Failed !"},
      {TextKeys::kTimeLeft, "Time left: "},
      {TextKeys::kVideoNotReadyNotice, "The video is not ready yet. Please try again later."},
      {TextKeys::kMazeWall, "MazeWall"},
      {TextKeys::kBridge, "Bridge"},
      {TextKeys::kCenter, "Center"},
      {TextKeys::kCemetery, "Cemetery"},
  };
  for (const Fixed& f : fixed) EXPECT_EQ(table_->Cell(f.key, "English"), f.english) << f.key;
  EXPECT_EQ(sdk::localization::FormatText(table_->Cell(TextKeys::kPassLevel, "English"),
                                          std::vector<std::string>{"3"}),
            "PASS LEVEL (3/12) !");
}

TEST_F(LocalizationTable, HasARowForEveryKeyOfTheGameAndNoOther) {
  ASSERT_TRUE(table_);
  // Gathers the keys from three sources: the screens' keys, the aids' keys and one key per
  // language, made of the prefix and the column name. The two loops then compare both ways, so a
  // key without a row and a row without a key both fail.
  std::set<std::string> known(TextKeys::kAll.begin(), TextKeys::kAll.end());
  known.insert(AidTexts::kAll.begin(), AidTexts::kAll.end());
  for (std::string_view language : kLanguageNames) {
    known.insert(std::string(TextKeys::kLanguageNamePrefix) + std::string(language));
  }
  for (const std::string& key : known) EXPECT_TRUE(table_->Has(key)) << key;
  for (const std::string& key : table_->keys())
    EXPECT_TRUE(known.contains(key)) << key << " is not in TextKeys";
}

TEST_F(LocalizationTable, EveryKeyNamedInTheSourcesHasARow) {
  ASSERT_TRUE(table_);
  // Matches a whole string literal made of a known prefix, a dot and letters. Group 1 is the key
  // without its quotes. Keys under a new prefix go unchecked until that prefix is added here, and
  // so do keys with digits.
  const std::regex keyLiteral(
      "\"((Common|Home|Map|Hud|Pause|Level|Win|Continue|GameOver|Offer|Tips|Orva|Language|Options)\\.[A-Za-z]"
      "+)\"");
  // The source folders are expected beside the content folder. A missing one makes the directory
  // iterator throw, so the test cannot pass by scanning nothing there.
  auto root = engine::Application::ContentPath().parent_path();
  int found = 0;
  for (const char* folder : {"engine", "framework", "sdk", "game", "app"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      auto extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      // Kept in a variable because the regex iterator and its matches point into this string.
      std::string source = ReadWhole(entry.path());
      for (std::sregex_iterator it(source.begin(), source.end(), keyLiteral), end; it != end; ++it) {
        ++found;
        EXPECT_TRUE(table_->Has((*it)[1].str())) << (*it)[1].str() << " in " << entry.path().filename();
      }
    }
  }
  // Guards against a pattern that has stopped matching: with nothing found, the loop above would
  // have nothing to fail on.
  EXPECT_GT(found, int(TextKeys::kAll.size()));  // the keys header at least, and the screens' own uses
}

TEST_F(LocalizationTable, ButtonTextsAreShort) {
  ASSERT_TRUE(table_);
  // Measured in code points, not bytes, so scripts that take two or three bytes a character get
  // the same allowance as English. Combining marks, as in Thai, count separately.
  constexpr std::size_t kMaxButtonCodePoints = 28;
  // Kept by hand: the key of a new button has to be added here to be held to the limit.
  std::vector<std::string_view> buttons = {
      TextKeys::kExit,         TextKeys::kBack,        TextKeys::kClose,     TextKeys::kOk,
      TextKeys::kYes,          TextKeys::kNo,          TextKeys::kShare,     TextKeys::kRate,
      TextKeys::kPlay,         TextKeys::kRemoveAds,   TextKeys::kPrivacy,   TextKeys::kTerms,
      TextKeys::kAchievements, TextKeys::kLeaderboard, TextKeys::kMazeWall,  TextKeys::kBridge,
      TextKeys::kCenter,       TextKeys::kCemetery,    TextKeys::kHudReload, TextKeys::kHudNextWeapon,
      TextKeys::kHudAddAmmo,   TextKeys::kScopeShoot,  TextKeys::kResume,    TextKeys::kNextLevel,
      TextKeys::kRevive,       TextKeys::kFree,        TextKeys::kGift,      TextKeys::kWatchVideo,
      TextKeys::kWatch,        TextKeys::kAccept,      TextKeys::kReject,    TextKeys::kQuit,
      TextKeys::kLater,        TextKeys::kAgeRating,   TextKeys::kMinutes,
  };
  for (std::string_view key : buttons) {
    for (std::string_view language : kLanguageNames) {
      EXPECT_LE(CodePoints(table_->Cell(key, language)), kMaxButtonCodePoints)
          << key << " / " << language << ": " << table_->Cell(key, language);
    }
  }
}

}  // namespace
}  // namespace game::test
