/*
 * Checks how a JSON document becomes a set of text values and how those texts are later read as
 * numbers and booleans. ParseConfigDocument yields the values, the skipped keys and a problem text
 * that is empty on success. ConfigValue wraps one such text with its source and converts on
 * request, and DefaultText turns typed defaults into the same text form, so both kinds are read
 * alike.
 */
#include "sdk/analytics/config_document.h"

#include "sdk/analytics/remote_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace sdk::analytics {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

TEST(ConfigDocument, KeepsScalarMembersAsTextAndSkipsTheRest) {
  auto document = ParseConfigDocument(R"({"adsRate": 150, "usePriceLayer": false, "rate": 0.5,
      "iconAdConfigURL": "https://example.test/icons.txt", "nested": {"a": 1}, "list": [1], "none": null})");
  EXPECT_EQ(document.problem, "");
  // Both lists are expected in alphabetical order of the keys, not in the order of the document.
  EXPECT_THAT(document.values,
              ElementsAre(Pair("adsRate", "150"), Pair("iconAdConfigURL", "https://example.test/icons.txt"),
                          Pair("rate", "0.5"), Pair("usePriceLayer", "false")));
  EXPECT_THAT(document.skippedKeys, ElementsAre("list", "nested", "none"));
}

TEST(ConfigDocument, AnythingButAnObjectIsAProblem) {
  // The unfinished object and the one followed by a second object matter most: neither may leave
  // values behind, even though each begins with readable JSON.
  for (const char* body : {"", "not json", "{\"a\": 1", "[1, 2]", "\"text\"", "42", "null", "{} {}"}) {
    auto document = ParseConfigDocument(body);
    EXPECT_NE(document.problem, "") << body;
    EXPECT_THAT(document.values, IsEmpty()) << body;
  }
  EXPECT_EQ(ParseConfigDocument("{}").problem, "");
}

TEST(ConfigValue, ConvertsTextAsTheGettersPromise) {
  struct Case {
    std::string text;
    std::optional<std::int64_t> asLong;
    std::optional<double> asDouble;
    bool asBool;
  };
  // The two long numbers sit on the edge of a signed 64-bit integer. The larger is one past the
  // maximum, so it has no integer value, yet it still converts to a double. A number must be used
  // up entirely, so "12abc" and " 12" convert to nothing, and "120" isn't true although "1" is.
  const Case cases[] = {
      {.text = "120", .asLong = 120, .asDouble = 120.0, .asBool = false},
      {.text = "-7", .asLong = -7, .asDouble = -7.0, .asBool = false},
      {.text = "1", .asLong = 1, .asDouble = 1.0, .asBool = true},
      {.text = "0.25", .asLong = std::nullopt, .asDouble = 0.25, .asBool = false},
      {.text = "9223372036854775807",
       .asLong = std::numeric_limits<std::int64_t>::max(),
       .asDouble = 9223372036854775807.0,
       .asBool = false},
      {.text = "9223372036854775808",
       .asLong = std::nullopt,
       .asDouble = 9223372036854775808.0,
       .asBool = false},
      {.text = "TRUE", .asLong = std::nullopt, .asDouble = std::nullopt, .asBool = true},
      {.text = "yes", .asLong = std::nullopt, .asDouble = std::nullopt, .asBool = true},
      {.text = "on", .asLong = std::nullopt, .asDouble = std::nullopt, .asBool = true},
      {.text = "false", .asLong = std::nullopt, .asDouble = std::nullopt, .asBool = false},
      {.text = "12abc", .asLong = std::nullopt, .asDouble = std::nullopt, .asBool = false},
      {.text = " 12", .asLong = std::nullopt, .asDouble = std::nullopt, .asBool = false},
      {.text = "", .asLong = std::nullopt, .asDouble = std::nullopt, .asBool = false},
  };
  for (const auto& c : cases) {
    ConfigValue value(c.text, ValueSource::Remote);
    EXPECT_EQ(value.TryLong(), c.asLong) << c.text;
    // The plain getter turns a failed conversion into 0, so only TryLong can tell a bad text from
    // a real zero.
    EXPECT_EQ(value.AsLong(), c.asLong.value_or(0)) << c.text;
    EXPECT_EQ(value.TryDouble(), c.asDouble) << c.text;
    EXPECT_EQ(value.AsBool(), c.asBool) << c.text;
  }
  ConfigValue unset;
  EXPECT_EQ(unset.Source(), ValueSource::Static);
  EXPECT_EQ(unset.AsString(), "");
}

TEST(ConfigValue, DefaultsKeepTheirTypeAsText) {
  EXPECT_EQ(DefaultText(std::string("text")), "text");
  EXPECT_EQ(DefaultText(std::int64_t{240}), "240");
  // The text must be short and still read back as the same double, which the last line of this
  // test confirms.
  EXPECT_EQ(DefaultText(0.1), "0.1");
  EXPECT_EQ(DefaultText(true), "true");
  EXPECT_TRUE(ConfigValue(DefaultText(true), ValueSource::Default).AsBool());
  EXPECT_EQ(ConfigValue(DefaultText(0.1), ValueSource::Default).AsDouble(), 0.1);
}

}  // namespace
}  // namespace sdk::analytics
