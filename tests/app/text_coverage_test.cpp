// Every text of the localisation table, in every language, can be drawn with the interface's
// fonts: each character gets a glyph, and the right-to-left languages read right to left.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/client/text/text_layout.h"
#include "sdk/localization/language_names.h"
#include "sdk/localization/text_table.h"
#include "tests/app/text_fixture.h"

namespace app::client::text {
namespace {

// A file that cannot be opened gives an empty string, not an error; the first test's checks on the
// parsed table then stop it.
std::string ReadTable() {
  std::ifstream in(std::string(OSSUARY_CONTENT_DIR) + "/localization/Localization.csv", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Encodes one character so that a failure message can show it. The branches give one to four
// bytes: U+0E17 takes the third and becomes E0 B8 97. Surrogates and values past U+10FFFF are not
// filtered out.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(TextCoverage, EveryTextOfTheTableHasAGlyphForEachCharacterInEveryLanguage) {
  std::vector<sdk::localization::TableProblem> problems;
  const auto table = sdk::localization::TextTable::Parse(ReadTable(), problems);
  ASSERT_TRUE(table) << "the localisation table could not be read";
  // Without this a nearly empty table would pass, since the loops below would find nothing to
  // complain about.
  ASSERT_GT(table->keys().size(), 10u);
  const FontSet& fonts = testing::SystemFonts();
  std::string failures;
  int texts = 0;
  for (const std::string& key : table->keys()) {
    for (std::string_view language : sdk::localization::kLanguageNames) {
      const std::string_view shown = table->Text(key, language);
      // A width of 0 means no wrapping. The language tag matters for Han characters, whose glyphs
      // depend on the language in force.
      const LaidOutText layout = LayOut(fonts, shown, 24, 0.f, LanguageTag(language));
      ++texts;
      // Failures are collected instead of asserted one by one, so a single run lists each missing
      // glyph with its key and language.
      for (char32_t c : layout.missing)
        failures +=
            fmt::format("{} in {}: no glyph for U+{:04X} '{}'\n", key, language, unsigned(c), Utf8(c));
    }
  }
  EXPECT_EQ(failures, "") << "of " << texts << " texts";
}

TEST(TextCoverage, ArabicAndPersianTextsReadRightToLeft) {
  std::vector<sdk::localization::TableProblem> problems;
  const auto table = sdk::localization::TextTable::Parse(ReadTable(), problems);
  ASSERT_TRUE(table);
  const FontSet& fonts = testing::SystemFonts();
  std::string failures;
  for (const std::string& key : table->keys())
    for (std::string_view language : {"Arabic", "Persian"}) {
      // Only texts that start in Arabic script: language names stay in their own script.
      const std::string_view cell = table->Cell(key, language);
      const std::u32string chars = DecodeUtf8(cell);
      // The empty check has to come first, because front() on an empty string is undefined. A text
      // starting with U+062E is tested, while one starting with a Latin E, U+0045, is skipped.
      if (chars.empty() || chars.front() < 0x0600 || chars.front() > 0x06FF) continue;
      // No language tag is passed here, so the direction has to come from the text itself.
      if (!LayOut(fonts, cell, 24, 0.f).rightToLeft) failures += fmt::format("{} in {}\n", key, language);
    }
  EXPECT_EQ(failures, "");
}

}  // namespace
}  // namespace app::client::text
