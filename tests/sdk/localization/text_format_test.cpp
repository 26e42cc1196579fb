/*
 * Checks FormatText, which replaces {n} with argument n counted from 0, and Placeholders, which
 * lists the numbers a pattern uses. Doubled braces give literal ones.
 */
#include "sdk/localization/text_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdk::localization {
namespace {

TEST(TextFormat, FillsNumberedPlaceholders) {
  struct Case {
    const char* pattern;
    std::vector<std::string> arguments;
    const char* expected;
  };
  // "{1} von {0}" with 12 and 3 gives "3 von 12", so a translation may reorder its arguments. {10}
  // needs eleven arguments and fails if only one digit is read.
  const Case cases[] = {
      {"PASS LEVEL ({0}/12) !", {"3"}, "PASS LEVEL (3/12) !"},
      {"Get Weapon : {0}", {"AK47"}, "Get Weapon : AK47"},
      {"{1} von {0}", {"12", "3"}, "3 von 12"},
      {"{0}{0}", {"ab"}, "abab"},
      {"no placeholders", {"x"}, "no placeholders"},
      {"{{0}} is literal", {"x"}, "{0} is literal"},
      {"missing {1} stays", {"x"}, "missing {1} stays"},
      {"not {a} placeholder {", {"x"}, "not {a} placeholder {"},
      {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      {"UTF-8 {0}！", {"武器"}, "UTF-8 武器！"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.pattern, c.arguments), c.expected) << c.pattern;
}

TEST(TextFormat, ListsPlaceholdersOnceInOrder) {
  // The result is ascending, not in order of appearance: {1} comes first in the pattern.
  EXPECT_EQ(Placeholders("{1} of {0}, {1}"), (std::vector<int>{0, 1}));
  EXPECT_EQ(Placeholders("{{0}} and {x}"), (std::vector<int>{}));
  EXPECT_EQ(Placeholders("Time left: "), (std::vector<int>{}));
}

}  // namespace
}  // namespace sdk::localization
