// The start of analytics and remote configuration on the hub: which server values reach the advert
// controller and the cross-promotion store, which are refused, and where the ad reports go.
#include <gtest/gtest.h>

#include "game/services/my_ads.h"
#include "game/services/my_events.h"
#include "game/services/my_firebase.h"
#include "sdk/analytics/http_remote_config.h"
#include "services_fixture.h"

namespace game::test {
namespace {

// One logged event as the tests see it. The map makes the order of parameters irrelevant, and a
// name logged twice keeps its last value.
struct RecordedEvent {
  std::string name;
  std::map<std::string, std::string> params;
};

// Keeps what the game logs, for the test to read.
class RecordingAnalytics final : public sdk::analytics::Analytics {
 public:
  void SetCollectionEnabled(bool enabled) override { collecting = enabled; }
  void SetSessionTimeout(std::chrono::seconds timeout) override { sessionTimeout = timeout; }
  // Copies name and values, so nothing kept here refers to the caller's views. Parameters are read
  // as text: std::get throws for a value of another type, so a number sent by mistake fails the
  // test.
  void LogEvent(std::string_view name, std::vector<sdk::analytics::Parameter> parameters = {}) override {
    RecordedEvent event{std::string(name), {}};
    for (auto& p : parameters) event.params[p.name] = std::get<std::string>(p.value);
    events.push_back(std::move(event));
  }
  void SetUserProperty(std::string_view name, std::string_view value) override {
    properties[std::string(name)] = std::string(value);
  }

  bool collecting = false;
  std::chrono::seconds sessionTimeout{0};
  std::vector<RecordedEvent> events;
  std::map<std::string, std::string> properties;
};

class FirebaseTest : public ServicesTest {
 protected:
  // Settings are reached statically and outlive the fixture, so the address of this test's server
  // is removed before a later test can read it.
  void TearDown() override {
    engine::Settings::DeleteKey(sdk::analytics::kRemoteConfigURLSetting);
    ServicesTest::TearDown();
  }

  // A hub whose remote configuration is served `body` by a loopback server; runs until the values
  // were applied or the fetch gave up.
  void StartWith(std::string body, bool servicesAvailable = true) {
    // The handler takes its own copy of the body, because the server keeps it after StartWith has
    // returned.
    configServer.SetHandler([body](const httplib::Request&, httplib::Response& response) {
      response.set_content(body, "application/json");
    });
    // An ASSERT in a helper leaves only the helper: the test body would go on without a hub.
    ASSERT_TRUE(configServer.Start());
    // Stored once the server runs, and before the hub that will fetch from it is built.
    engine::Settings::SetString(sdk::analytics::kRemoteConfigURLSetting, configServer.Url("/config.json"));
    FirebaseServices services{nullptr, analytics, std::make_shared<sdk::analytics::HttpRemoteConfig>()};
    if (servicesAvailable)
      services.dependencies = std::make_shared<sdk::analytics::FolderDependencyChecker>(folder.Path());
    else
      services.dependencies = std::make_shared<sdk::analytics::NullDependencyChecker>();
    NewWorld();
    hub = BuildServiceHub(
        *world,
        OrvaDef{.curChannel = Channel::GooglePlay, .adSimulation = FillingDef(), .firebase = services});
    Frame();
    WaitForClock();
    ads().InitServices();
    // Three log lines can end the wait. The third serves the runs without services, which never
    // fetch and so log neither of the others.
    StepUntil([this] {
      return log.Contains("Remote data loaded") || log.Contains("Fetch failed") ||
             log.Contains("Could not resolve");
    });
    // Runs a little past the log line, so that a download started in the following frames would be
    // noticed by the checks that none is running.
    RunFor(0.2);
  }

  // Dereferences the hub's component, so it may be called only after StartWith has built the hub.
  MyAds& myAds() { return *orva().myAds(); }

  testsupport::LoopbackHttpServer configServer;
  // Shared with the hub's services and held here too, so the record stays readable after the world
  // is gone. Each test has its own fixture and starts with no events.
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

// An empty object is a successful fetch with no keys, so the local defaults are applied: the
// ceiling goes from 300 to 240. A failed fetch leaves it at 300.
TEST_F(FirebaseTest, AServerWithoutKeysLeavesTheLocalDefaultsIncludingTheLowerCeiling) {
  StartWith("{}");
  EXPECT_TRUE(log.Contains("Initializing Firebase"));
  EXPECT_TRUE(log.Contains("RemoteConfig configured and ready!"));
  EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
  EXPECT_EQ(ads().adsRateStart, 120);
  EXPECT_EQ(ads().adsRateMax, 240);  // the local default, below the controller's own 300
  EXPECT_EQ(ads().adsRateMin, 60);
  EXPECT_TRUE(ads().usePriceLayer);
  EXPECT_FALSE(myAds().showIconAd);
  EXPECT_FALSE(myAds().IconDownloadsRunning());
  EXPECT_FALSE(myAds().VideoDownloadsRunning());
  EXPECT_TRUE(analytics->collecting);
  EXPECT_EQ(analytics->sessionTimeout, std::chrono::minutes(30));
  EXPECT_EQ(analytics->properties["sign_up_method"], "Google");
}

// The ceiling of 500 passes although it exceeds both local values, 240 and 300. Switching icons on
// is not enough to start a download: the address must be there too.
TEST_F(FirebaseTest, ServerValuesReachTheControllerAndAnEmptyIconAddressStartsNoDownload) {
  StartWith(R"({"adsRate": 150, "adsRateMax": 500, "noAdsTimeB": 30, "usePriceLayer": false,
                "showIconAd": true, "iconAdConfigURL": ""})");
  EXPECT_EQ(ads().adsRateStart, 150);
  EXPECT_EQ(ads().adsRateMax, 500);
  EXPECT_EQ(ads().noAdsTimeB, 30);
  EXPECT_FALSE(ads().usePriceLayer);
  EXPECT_TRUE(myAds().showIconAd);
  EXPECT_FALSE(myAds().IconDownloadsRunning());
}

// Four keys are refused, with one warning each: a zero rate, a number beyond 32 bits, text in
// place of a number, and a negative multiplier. Each keeps its local value (120, 60, 5 and 2),
// while 20 and 90 are applied from the same answer.
TEST_F(FirebaseTest, AValueTheGameCannotUseIsRefusedAloneAndTheOtherKeysStillApply) {
  StartWith(R"({"adsRate": 0, "adsRateMin": 99999999999, "noAdsTimeA": "soon", "rwdMulti": -2,
                "skipRwdAdValue": 20, "completeRwdAdValue": 90})");
  EXPECT_EQ(ads().adsRateStart, 120);
  EXPECT_EQ(ads().adsRateMin, 60);
  EXPECT_EQ(ads().noAdsTimeA, 5);
  EXPECT_EQ(ads().rwdMulti, 2);
  EXPECT_EQ(ads().skipRwdAdValue, 20);
  EXPECT_EQ(ads().completeRwdAdValue, 90);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "remote configuration"), 4);
}

// The server does answer, but the body is not JSON. The ceiling tells the outcomes apart: 240
// would mean that the local defaults had been applied.
TEST_F(FirebaseTest, AFailedFetchAppliesNothing) {
  StartWith("not json");
  EXPECT_TRUE(log.Contains("Fetch encountered an error."));
  EXPECT_TRUE(log.Contains("Fetch failed for unknown reason"));
  EXPECT_EQ(ads().adsRateMax, 300);  // the controller's own value stays
}

// The server would offer 150, so a rate of 120 shows that its answer was not used. The impression
// is logged after the start has ended, and the recorder still receives nothing.
TEST_F(FirebaseTest, WithoutTheServicesNothingIsFetchedAndNoEventIsSent) {
  StartWith(R"({"adsRate": 150})", /*servicesAvailable=*/false);
  EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: "));
  EXPECT_FALSE(log.Contains("Fetching data..."));
  EXPECT_EQ(ads().adsRateStart, 120);
  MyEvents::LogAdImpressionEvent(true, MyEvents::AdSource::admob);
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(FirebaseTest, AdReportsBecomeEventsWithThePlacementOfTheVideo) {
  StartWith("{}");
  GameData.RwdPlacement = AdPlacement::RwdContinueGame;
  AdAnalytics::LogReward(AdAnalytics::kKestrin, GameData.RwdPlacement);
  AdAnalytics::LogImpression(false, AdAnalytics::kAdmob);
  // Stops here on a wrong count, since the lines below index both events. The reward carries its
  // placement as the enumerator's name, and the boolean arrives as the text "False".
  ASSERT_EQ(analytics->events.size(), 2u);
  EXPECT_EQ(analytics->events[0].name, "my_ad_reward");
  EXPECT_EQ(analytics->events[0].params["my_ad_source"], "kestrin");
  EXPECT_EQ(analytics->events[0].params["my_ad_placement"], "RwdContinueGame");
  EXPECT_EQ(analytics->events[1].name, "my_ad_impression");
  EXPECT_EQ(analytics->events[1].params["my_is_reward"], "False");
  EXPECT_EQ(analytics->events[1].params["my_ad_source"], "admob");
  world.reset();  // the hub goes: events go nowhere again
  MyEvents::LogLevelStartEvent("MazeWall-1");
  EXPECT_EQ(analytics->events.size(), 2u);
}

}  // namespace
}  // namespace game::test
