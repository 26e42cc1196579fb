/*
 * Tests remote configuration in its two steps: a fetch gets a document from a loopback server, and
 * a separate activation puts its values over the defaults. Answers come back through the
 * main-thread queue, so the fixture's helpers start a call, drain the queue and return the result.
 * The server address travels through the shared engine settings, which the fixture cleans up after
 * each test. Time is a fake clock, which lets cache age and throttling be tested without waiting.
 * The last test covers the variant that never fetches.
 */
#include "sdk/analytics/http_remote_config.h"

#include "drain_until.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/storage/settings.h"
#include "tests/support/loopback_http.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace sdk::analytics {
namespace {

using namespace std::chrono_literals;
using sdk::testing::DrainUntil;
using ::testing::ElementsAre;
using testsupport::LoopbackHttpServer;

// No answer served below contains adsRateMax, so it stands for a key the server leaves out.
const ConfigDefaults kDefaults = {
    {"adsRate", std::int64_t{120}},
    {"adsRateMax", std::int64_t{240}},
    {"usePriceLayer", true},
    {"iconAdConfigURL", std::string()},
};

// A remote configuration with the defaults above on a fake clock, pointed at `url`.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue is shared by the tests in this process; draining it here keeps answers left by an
    // earlier test out of this one.
    engine::MainThreadQueue::Drain();
    // The total timeout of 10 seconds is shorter than DrainUntil's 20, so a request that hangs is
    // reported as a failed fetch before the wait gives up. The 1024-byte limit is small so that a
    // test can exceed it with a short body.
    config = std::make_unique<HttpRemoteConfig>(HttpRemoteConfigDef{
        .connectTimeoutSeconds = 2, .totalTimeoutSeconds = 10, .maxDocumentBytes = 1024, .clock = [this] {
          return now;
        }});
    config->SetDefaults(kDefaults);
  }
  // The setting outlives the fixture; left in place, it would point the next test at this test's
  // server.
  void TearDown() override { engine::Settings::DeleteKey(kRemoteConfigURLSetting); }

  // May be called after the configuration is built, and again between fetches: the address is
  // looked up when a fetch starts.
  void PointAt(const std::string& url) { engine::Settings::SetString(kRemoteConfigURLSetting, url); }

  // Fetches and waits for the outcome.
  FetchOutcome FetchNow(std::chrono::seconds cacheExpiration = 0s) {
    std::optional<FetchOutcome> outcome;
    config->Fetch(cacheExpiration, [&](FetchOutcome o) { outcome = o; });
    EXPECT_FALSE(outcome) << "a fetch must not answer from inside the call";
    EXPECT_TRUE(DrainUntil([&] { return outcome.has_value(); }));
    // Cancelled stands in when no answer came in time. The callers expect Completed or Faulted, so
    // a missing answer cannot pass as either.
    return outcome.value_or(FetchOutcome::Cancelled);
  }

  // One drain is enough, since activation uses values already fetched and waits for no server.
  // False means that nothing was activated or that no answer came.
  bool ActivateNow() {
    std::optional<bool> activated;
    config->Activate([&](bool a) { activated = a; });
    engine::MainThreadQueue::Drain();
    return activated.value_or(false);
  }

  // Serves `body` with `status` to every request.
  void Serve(std::string body, int status = 200) {
    // Body and status are captured by copy because the handler runs for later requests, after
    // Serve has returned. Setting a handler replaces the previous one, so a test can change the
    // answer between fetches.
    server.SetHandler([body, status](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, "application/json");
    });
  }

  LoopbackHttpServer server;
  std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point{} + 1'700'000'000s;
  // Declared after the server and the clock value, so it is destroyed before them and neither
  // disappears under a configuration still in use.
  std::unique_ptr<HttpRemoteConfig> config;
};

TEST_F(RemoteConfigTest, FetchedValuesServeOnlyOnceActivated) {
  ASSERT_TRUE(server.Start());
  Serve(R"({"adsRate": 150, "usePriceLayer": false, "iconAdConfigURL": "http://icons.test/a.txt",
            "extra": "x", "nested": {"a": 1}})");
  PointAt(server.Url("/config.json"));
  engine::LogCapture log;

  EXPECT_EQ(FetchNow(), FetchOutcome::Completed);
  EXPECT_EQ(config->Info().lastFetchStatus, FetchStatus::Success);
  EXPECT_EQ(config->Info().fetchTime, now);
  EXPECT_EQ(config->GetValue("adsRate").AsLong(), 120) << "fetched values wait for activation";
  EXPECT_EQ(config->GetValue("adsRate").Source(), ValueSource::Default);
  // An object cannot be a configuration value: nested is skipped with a warning, and the other
  // keys of the same document still count.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"nested\""), 1);

  EXPECT_TRUE(ActivateNow());
  struct Expected {
    const char* key;
    const char* text;
    ValueSource source;
  };
  // The three sources side by side: Remote for a key the document sets, even one without a default
  // such as extra; Default for a key it leaves out; Static for a key known to neither.
  const Expected expected[] = {
      {.key = "adsRate", .text = "150", .source = ValueSource::Remote},
      {.key = "adsRateMax", .text = "240", .source = ValueSource::Default},
      {.key = "usePriceLayer", .text = "false", .source = ValueSource::Remote},
      {.key = "iconAdConfigURL", .text = "http://icons.test/a.txt", .source = ValueSource::Remote},
      {.key = "extra", .text = "x", .source = ValueSource::Remote},
      {.key = "unknown", .text = "", .source = ValueSource::Static},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(config->GetValue(e.key).AsString(), e.text) << e.key;
    EXPECT_EQ(config->GetValue(e.key).Source(), e.source) << e.key;
  }
  EXPECT_FALSE(config->GetValue("usePriceLayer").AsBool());
  // The keys of the defaults and of the document are merged without duplicates and in sorted
  // order; the skipped nested is not among them.
  EXPECT_THAT(config->Keys(),
              ElementsAre("adsRate", "adsRateMax", "extra", "iconAdConfigURL", "usePriceLayer"));
  EXPECT_FALSE(ActivateNow()) << "nothing new to activate";
}

TEST_F(RemoteConfigTest, WithoutAUsableAddressTheFetchFailsAndTheDefaultsStay) {
  struct Case {
    const char* address;
    const char* logged;
  };
  const Case cases[] = {
      {.address = "", .logged = "Services.RemoteConfigURL holds no address"},
      {.address = "file:///etc/passwd", .logged = "gave no usable answer"},
      {.address = "not an address", .logged = "gave no usable answer"},
  };
  for (const auto& c : cases) {
    PointAt(c.address);
    // Made anew for each address, so the count of 1 covers this fetch alone.
    engine::LogCapture log;
    EXPECT_EQ(FetchNow(), FetchOutcome::Faulted) << c.address;
    EXPECT_EQ(config->Info().lastFetchStatus, FetchStatus::Failure) << c.address;
    EXPECT_EQ(config->Info().lastFailureReason, FetchFailureReason::Error) << c.address;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.logged), 1) << c.address;
    EXPECT_FALSE(ActivateNow()) << c.address;
    EXPECT_EQ(config->GetValue("adsRate").AsLong(), 120) << c.address;
    EXPECT_EQ(config->GetValue("adsRate").Source(), ValueSource::Default) << c.address;
  }
}

// An empty object is a valid document, unlike the failures in the other tests: the fetch completes
// and activation answers true, although no value changes.
TEST_F(RemoteConfigTest, AServerThatSetsNoKeysLeavesEveryDefault) {
  ASSERT_TRUE(server.Start());
  PointAt(server.Url("/config.json"));
  Serve("{}");
  EXPECT_EQ(FetchNow(), FetchOutcome::Completed);
  EXPECT_TRUE(ActivateNow());
  for (const auto& [key, value] : kDefaults) {
    EXPECT_EQ(config->GetValue(key).AsString(), DefaultText(value)) << key;
    EXPECT_EQ(config->GetValue(key).Source(), ValueSource::Default) << key;
  }
}

TEST_F(RemoteConfigTest, BadAnswersLeaveTheActiveValuesAlone) {
  ASSERT_TRUE(server.Start());
  PointAt(server.Url("/config.json"));
  // Activates 150 first. The bad answers that hold an adsRate say 1, so a value leaking from a
  // refused document would show up as 1 instead of 150.
  Serve(R"({"adsRate": 150})");
  ASSERT_EQ(FetchNow(), FetchOutcome::Completed);
  ASSERT_TRUE(ActivateNow());

  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  // The oversized document is well-formed JSON and the server error carries a usable body, so
  // these two must be refused for their size and their status, not for their content.
  const Case cases[] = {
      {.what = "not JSON", .body = "<html>oops</html>", .status = 200},
      {.what = "an array", .body = R"([{"adsRate": 1}])", .status = 200},
      {.what = "empty", .body = "", .status = 200},
      {.what = "too large",
       .body = R"({"adsRate": 1, "pad": ")" + std::string(2000, 'x') + "\"}",
       .status = 200},
      {.what = "server error", .body = R"({"adsRate": 1})", .status = 500},
  };
  for (const auto& c : cases) {
    Serve(c.body, c.status);
    engine::LogCapture log;
    EXPECT_EQ(FetchNow(), FetchOutcome::Faulted) << c.what;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "remote config: fetch failed"), 1) << c.what;
    EXPECT_EQ(config->Info().lastFetchStatus, FetchStatus::Failure) << c.what;
    EXPECT_FALSE(ActivateNow()) << c.what;
    EXPECT_EQ(config->GetValue("adsRate").AsLong(), 150) << c.what;
  }
}

TEST_F(RemoteConfigTest, AnUnreachableServerFailsTheFetch) {
  ASSERT_TRUE(server.Start());
  PointAt(server.Url("/config.json"));
  server.Stop();  // nothing listens on that port any more
  EXPECT_EQ(FetchNow(), FetchOutcome::Faulted);
  EXPECT_EQ(config->Info().lastFailureReason, FetchFailureReason::Error);
  EXPECT_EQ(config->GetValue("adsRate").Source(), ValueSource::Default);
}

TEST_F(RemoteConfigTest, TooManyRequestsThrottlesUntilRetryAfter) {
  ASSERT_TRUE(server.Start());
  PointAt(server.Url("/config.json"));
  server.SetHandler([](const httplib::Request&, httplib::Response& response) {
    response.status = 429;
    response.set_header("Retry-After", "120");
  });
  EXPECT_EQ(FetchNow(), FetchOutcome::Faulted);
  EXPECT_EQ(config->Info().lastFailureReason, FetchFailureReason::Throttled);
  // The end of the throttling is the fake clock's time of the answer plus the 120 seconds from
  // Retry-After.
  EXPECT_EQ(config->Info().throttledEndTime, now + 120s);

  // The server would answer properly from here on, so the failure at 119 seconds can come only
  // from the client's own throttling. At 120 seconds the wait is over: the end time itself already
  // allows a request.
  Serve(R"({"adsRate": 99})");
  now += 119s;
  EXPECT_EQ(FetchNow(), FetchOutcome::Faulted);
  EXPECT_EQ(server.RequestCount(), 1) << "a throttled fetch must not reach the server";
  now += 1s;
  EXPECT_EQ(FetchNow(), FetchOutcome::Completed);
  EXPECT_EQ(server.RequestCount(), 2);
}

TEST_F(RemoteConfigTest, FreshValuesAndAFetchInFlightAreShared) {
  ASSERT_TRUE(server.Start());
  PointAt(server.Url("/config.json"));
  Serve(R"({"adsRate": 99})");

  std::vector<FetchOutcome> outcomes;
  // Both calls are made before the queue is drained, so the second finds the first still in
  // flight. It joins that request, and both callbacks are answered from the one response.
  config->Fetch(0s, [&](FetchOutcome o) { outcomes.push_back(o); });
  config->Fetch(0s, [&](FetchOutcome o) { outcomes.push_back(o); });
  ASSERT_TRUE(DrainUntil([&] { return outcomes.size() == 2; }));
  EXPECT_THAT(outcomes, ElementsAre(FetchOutcome::Completed, FetchOutcome::Completed));
  EXPECT_EQ(server.RequestCount(), 1);

  now += 59min;
  // The values are 59 minutes old, under the accepted hour, so the fetch completes without a
  // request. An expiration of zero accepts no stored values and goes to the server again.
  EXPECT_EQ(FetchNow(1h), FetchOutcome::Completed);
  EXPECT_EQ(server.RequestCount(), 1) << "values an hour fresh need no request";
  EXPECT_EQ(FetchNow(0s), FetchOutcome::Completed);
  EXPECT_EQ(server.RequestCount(), 2);
}

TEST_F(RemoteConfigTest, CancelledOrDestroyedFetchesDropTheAnswer) {
  ASSERT_TRUE(server.Start());
  PointAt(server.Url("/config.json"));
  Serve(R"({"adsRate": 99})");

  std::vector<FetchOutcome> outcomes;
  config->Fetch(0s, [&](FetchOutcome o) { outcomes.push_back(o); });
  config->CancelFetch();
  engine::MainThreadQueue::Drain();
  // The cancelled fetch answers once, with Cancelled, and leaves the status as if no fetch had
  // been made.
  EXPECT_THAT(outcomes, ElementsAre(FetchOutcome::Cancelled));
  EXPECT_EQ(config->Info().lastFetchStatus, FetchStatus::NoFetchYet);

  bool answered = false;
  config->Fetch(0s, [&](FetchOutcome) { answered = true; });
  // Destroys the configuration with its request still running; the answer must then find nobody to
  // call.
  config.reset();
  ASSERT_TRUE(DrainUntil([] { return engine::Http::Outstanding() == 0; }));
  // DrainUntil tests its condition before draining, so it can return with the last answer still
  // queued. This drain runs it, and without it the check below could pass too early.
  engine::MainThreadQueue::Drain();
  EXPECT_FALSE(answered);
}

// Even without a server the callbacks wait for the queue, so callers can rely on the same order as
// with the real one: ready stays false until the drain. The fetch fails, activation reports
// nothing new, and defaults are served.
TEST(NullRemoteConfig, ServesDefaultsAndNeverFetches) {
  engine::MainThreadQueue::Drain();
  NullRemoteConfig config;
  bool ready = false;
  std::optional<FetchOutcome> outcome;
  std::optional<bool> activated;
  config.SetDefaults(kDefaults, [&] { ready = true; });
  config.Fetch(0s, [&](FetchOutcome o) { outcome = o; });
  config.Activate([&](bool a) { activated = a; });
  EXPECT_FALSE(ready);
  engine::MainThreadQueue::Drain();
  EXPECT_TRUE(ready);
  EXPECT_EQ(outcome, FetchOutcome::Faulted);
  EXPECT_EQ(activated, false);
  EXPECT_EQ(config.GetValue("adsRateMax").AsLong(), 240);
  EXPECT_TRUE(config.GetValue("usePriceLayer").AsBool());
  EXPECT_EQ(config.GetValue("missing").Source(), ValueSource::Static);
}

}  // namespace
}  // namespace sdk::analytics
