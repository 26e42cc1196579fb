/*
 * Checks the naming rules and the text truncation with two tables of cases. Each name goes through
 * the event, parameter and user property checks, which return a description of the problem, or an
 * empty string when the name is accepted. Truncation is compared byte for byte with the expected
 * text.
 */
#include "sdk/analytics/analytics_names.h"

#include <gtest/gtest.h>

#include <string>

namespace sdk::analytics {
namespace {

TEST(AnalyticsNames, FollowTheHostedServicesRules) {
  struct Case {
    std::string name;
    bool event;
    bool parameter;
    bool userProperty;
  };
  // The names of repeated letters probe the length limits from both sides: 24 passes everywhere,
  // 25 is too long for a user property, and 41 is too long for events and parameters, which still
  // take 40. The names session_start and first_open are reserved for events only, so the other two
  // checks accept them.
  const Case cases[] = {
      {.name = "my_ad_reward", .event = true, .parameter = true, .userProperty = true},
      {.name = "Level2", .event = true, .parameter = true, .userProperty = true},
      {.name = "", .event = false, .parameter = false, .userProperty = false},
      {.name = "2nd_level", .event = false, .parameter = false, .userProperty = false},
      {.name = "_private", .event = false, .parameter = false, .userProperty = false},
      {.name = "level-start", .event = false, .parameter = false, .userProperty = false},
      {.name = "level start", .event = false, .parameter = false, .userProperty = false},
      {.name = "niveau_\xC3\xA9", .event = false, .parameter = false, .userProperty = false},
      {.name = "firebase_thing", .event = false, .parameter = false, .userProperty = false},
      {.name = "google_thing", .event = false, .parameter = false, .userProperty = false},
      {.name = "ga_thing", .event = false, .parameter = false, .userProperty = false},
      {.name = "session_start", .event = false, .parameter = true, .userProperty = true},
      {.name = "first_open", .event = false, .parameter = true, .userProperty = true},
      {.name = std::string(24, 'p'), .event = true, .parameter = true, .userProperty = true},
      {.name = std::string(25, 'p'), .event = true, .parameter = true, .userProperty = false},
      {.name = std::string(40, 'e'), .event = true, .parameter = true, .userProperty = false},
      {.name = std::string(41, 'e'), .event = false, .parameter = false, .userProperty = false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EventNameProblem(c.name).empty(), c.event) << c.name << ": " << EventNameProblem(c.name);
    EXPECT_EQ(ParameterNameProblem(c.name).empty(), c.parameter) << c.name;
    EXPECT_EQ(UserPropertyNameProblem(c.name).empty(), c.userProperty) << c.name;
  }
}

TEST(AnalyticsNames, TruncationNeverSplitsACharacter) {
  struct Case {
    std::string value;
    std::size_t maxBytes;
    std::string expected;
  };
  // Limits count bytes, not characters. In the euro case "a" takes 1 byte and the sign 3, so 4
  // bytes don't fit in 3; cutting at the limit would leave a broken sequence, so the result falls
  // back to "a". The skull case needs 1 + 4 = 5 bytes, fits exactly, and loses only the "z".
  const Case cases[] = {
      {.value = "short", .maxBytes = 10, .expected = "short"},
      {.value = "exactly", .maxBytes = 7, .expected = "exactly"},
      {.value = "abcdef", .maxBytes = 3, .expected = "abc"},
      {.value = "ab\xC3\xA9", .maxBytes = 3, .expected = "ab"},                         // é is two bytes
      {.value = "a\xE2\x82\xAC", .maxBytes = 3, .expected = "a"},                       // € is three
      {.value = "a\xF0\x9F\x92\x80z", .maxBytes = 5, .expected = "a\xF0\x9F\x92\x80"},  // a skull fits
  };
  for (const auto& c : cases) EXPECT_EQ(TruncateUtf8(c.value, c.maxBytes), c.expected) << c.value;
}

}  // namespace
}  // namespace sdk::analytics
