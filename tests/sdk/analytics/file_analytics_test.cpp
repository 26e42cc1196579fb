/*
 * Drives FileAnalytics on a clock the test moves and checks the JSON lines it leaves in a
 * temporary folder. Events and user properties go in through the public calls; Lines() then
 * flushes, reads the file back and parses it, so the assertions see stored output and not internal
 * state. Refusals leave no line, so those tests also count warnings in a LogCapture made before
 * the calls.
 */
#include "sdk/analytics/file_analytics.h"

#include "engine/core/log.h"
#include "sdk/analytics/analytics_names.h"
#include "temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace sdk::analytics {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;
using sdk::testing::TempFolder;

// Analytics in a temporary folder on a clock the test moves.
class FileAnalyticsTest : public ::testing::Test {
 protected:
  FileAnalyticsTest() {
    // The clock lambda reads the fixture's now through this, so a test changes the time of later
    // events by assigning to now.
    analytics = std::make_unique<FileAnalytics>(
        FileAnalyticsDef{.folder = temp / "analytics", .clock = [this] { return now; }});
  }

  // Flushes first, so that events still on their way to the disk are read too. A line that is not
  // valid JSON makes parse throw, which fails the test.
  std::vector<Json> Lines() {
    analytics->Flush();
    std::vector<Json> lines;
    for (const auto& text : sdk::testing::ReadLines(analytics->File())) lines.push_back(Json::parse(text));
    return lines;
  }

  TempFolder temp;
  std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point{} + 1766671920123ms;
  // Declared last, so it is destroyed first, while the folder it writes to and the clock value it
  // reads still exist.
  std::unique_ptr<FileAnalytics> analytics;
};

TEST_F(FileAnalyticsTest, WritesEventsAndUserPropertiesAsJsonLines) {
  analytics->SetUserProperty(kUserPropertySignUpMethod, "Google");
  analytics->LogEvent(
      "my_ad_reward",
      {{"my_ad_source", std::string("admob")}, {"my_count", std::int64_t{3}}, {"my_rate", 0.25}});
  analytics->LogEvent(kEventLevelStart);
  analytics->SetUserProperty(kUserPropertySignUpMethod, "");

  auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  // The session number is the clock's milliseconds since the epoch, here the same instant as the
  // time field.
  EXPECT_EQ(lines[0], Json::parse(R"({"time":"2025-12-25T14:12:00.123Z","session":1766671920123,
                                      "userProperty":"sign_up_method","value":"Google"})"));
  EXPECT_EQ(lines[1]["event"], "my_ad_reward");
  EXPECT_EQ(lines[1]["params"], Json::parse(R"({"my_ad_source":"admob","my_count":3,"my_rate":0.25})"));
  EXPECT_EQ(lines[2]["params"], Json::object());
  EXPECT_TRUE(lines[3]["value"].is_null());
}

TEST_F(FileAnalyticsTest, RefusedNamesAreDroppedAndWarnedOnce) {
  engine::LogCapture log;
  analytics->LogEvent("bad name");
  analytics->LogEvent("bad name");
  analytics->LogEvent("session_start");
  analytics->SetUserProperty("a_property_name_too_long_", "x");
  // A bad parameter costs the event just that parameter: of three, only good is stored. NaN is
  // refused because JSON has no way to write it.
  analytics->LogEvent("kept", {{"bad-param", std::int64_t{1}},
                               {"nan", std::numeric_limits<double>::quiet_NaN()},
                               {"good", std::int64_t{2}}});

  auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "kept");
  EXPECT_EQ(lines[0]["params"], Json::parse(R"({"good":2})"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"bad name\""), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "session_start"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "a_property_name_too_long_"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "bad-param"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not a finite number"), 1);
}

TEST_F(FileAnalyticsTest, CapsParametersAndValuesAndSurvivesBrokenText) {
  std::vector<Parameter> many;
  // Thirty parameters exceed the limit; p25 must be among those cut.
  for (int i = 0; i < 30; ++i) many.push_back({"p" + std::to_string(i), std::int64_t{i}});
  analytics->LogEvent("many", many);
  analytics->LogEvent("long", {{"text", std::string(150, 'x')}, {"broken", std::string("ok\xFF\xFE")}});
  analytics->SetUserProperty("property", std::string(50, 'v'));

  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["params"].size(), kMaxParameters);
  EXPECT_FALSE(lines[0]["params"].contains("p25"));
  EXPECT_EQ(lines[1]["params"]["text"].get<std::string>().size(), kMaxParameterValueBytes);
  // The bytes FF and FE are not valid UTF-8; each becomes the replacement character EF BF BD, so
  // the line stays parseable.
  EXPECT_EQ(lines[1]["params"]["broken"], "ok\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(lines[2]["value"].get<std::string>().size(), kMaxUserPropertyValueBytes);
}

// Calls made while collection is off are lost, not held back: switching it on again brings none of
// them into the file.
TEST_F(FileAnalyticsTest, CollectionOffDropsEverything) {
  analytics->SetCollectionEnabled(false);
  analytics->LogEvent("dropped");
  analytics->SetUserProperty("dropped", "x");
  analytics->SetCollectionEnabled(true);
  analytics->LogEvent("kept");
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "kept");
}

TEST_F(FileAnalyticsTest, AGapLongerThanTheTimeoutStartsANewSession) {
  analytics->SetSessionTimeout(30min);
  analytics->LogEvent("first");
  // Taken before the clock moves, because a session is numbered by the time of the event that
  // starts it.
  const auto firstSession =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  now += 30min;  // exactly the timeout: same session
  analytics->LogEvent("second");
  now += 30min + 1s;
  analytics->LogEvent("third");

  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["session"], firstSession);
  EXPECT_EQ(lines[1]["session"], firstSession);
  EXPECT_EQ(lines[2]["session"],
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

}  // namespace
}  // namespace sdk::analytics
