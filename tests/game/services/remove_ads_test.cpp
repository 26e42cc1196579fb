#include <sqlite3.h>

#include <fstream>

#include "services_fixture.h"

namespace game::test {
namespace {

using engine::LogLevel;
using engine::ProtectedStore;

class RemoveAdsTest : public ServicesTest {
 protected:
  RemoveAdsUI& Screen() { return *removeAds().removeAdsUI; }
  // The level whose label is green, 0 when none is.
  int LevelShown() {
    const RemoveAdsUI::Label labels[] = {Screen().removeAdsTimeAText, Screen().removeAdsTimeBText,
                                         Screen().removeAdsTimeCText};
    for (int i = 0; i < 3; ++i)
      if (labels[i]->color == glm::vec4(0.f, 1.f, 0.f, 1.f)) return i + 1;
    return 0;
  }
  bool OfferShown() {
    return Screen().removeAdsPanel->activeSelf() && !Screen().removedAdsPanel->activeSelf();
  }
  bool PeriodShown() {
    return !Screen().removeAdsPanel->activeSelf() && Screen().removedAdsPanel->activeSelf();
  }
  int Warnings(std::string_view needle) { return log.Count(LogLevel::Warning, needle); }
};

TEST_F(RemoveAdsTest, AFreshInstallationOffersLevelOneAndKeepsAdvertsOn) {
  StartHub();
  EXPECT_EQ(removeAds().curNetDateTime, kServerNow) << "the server's clock, not the device's";
  removeAds().StartShowRemoveAdsUI();
  EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), 1);
  EXPECT_TRUE(OfferShown());
  EXPECT_EQ(LevelShown(), 1);
  EXPECT_EQ(Screen().removeAdsTimeAText->text(), "5");
  EXPECT_EQ(Screen().removeAdsTimeCText->text(), "15");
  EXPECT_FALSE(MyRemoveAds::HasVideoRemovedAds());
  EXPECT_TRUE(engine::SaveFileStore::GetBool("HasShowRemoveAdsUI"));
}

TEST_F(RemoveAdsTest, WatchingAtLevelOneRemovesAdvertsForFiveMinutesWithACountdown) {
  StartServices();
  RunFor(2);
  removeAds().StartShowRemoveAdsUI();
  ads().ShowBannerAd();
  RunFor(1);
  ASSERT_EQ(sim().Screen().Banners().size(), 1u);
  ASSERT_TRUE(Screen().watchBtn->Press());
  EXPECT_EQ(GameData.RwdPlacement, AdPlacement::home_remove_ads);
  ASSERT_TRUE(StepUntil([] { return MyRemoveAds::HasVideoRemovedAds(); }));
  EXPECT_EQ(Screen().removeAdsTimeLeftString, "05:00");
  EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), 1);
  ASSERT_TRUE(StepUntil([] { return ProtectedStore::HasString("RemoveAdsStartTime"); }));
  EXPECT_EQ(ProtectedStore::GetString("RemoveAdsStartTime"), FormatRoundTrip(kServerNow));
  EXPECT_FALSE(ads().bannerNeedShow);
  EXPECT_TRUE(sim().Screen().Banners().empty());
  RunFor(0.6);
  EXPECT_TRUE(PeriodShown());
  EXPECT_EQ(Screen().removedAdsLeftTimeText->text(), "Time left: 05:00");
  RunFor(0.5);
  EXPECT_EQ(Screen().removedAdsLeftTimeText->text(), "Time left: 04:59");

  RunFor(297.5);
  EXPECT_TRUE(MyRemoveAds::HasVideoRemovedAds());
  EXPECT_FALSE(ads().CanShowInterstitialAd());
  RunFor(2);
  EXPECT_FALSE(MyRemoveAds::HasVideoRemovedAds());
  EXPECT_EQ(Screen().removedAdsLeftTimeText->text(), "Time left: 00:00");
  ASSERT_TRUE(Screen().okBtn->Press());
  EXPECT_TRUE(ads().bannerNeedShow);
  Frame();
  EXPECT_FALSE(removeAds().removeAdsUI);
  EXPECT_EQ(sim().Screen().Banners().size(), 1u);
}

TEST_F(RemoveAdsTest, ReopeningTheScreenWalksTheLadderOnTheTrustedClock) {
  StartHub();
  struct Case {
    const char* what;
    int storedLevel;
    TimeSpan startedAgo;
    bool running;  // expected: the period's panel rather than the offer
    int level;     // the level offered
    int secondsLeft;
  };
  const Case cases[] = {
      {"7 min after a level-1 period", 1, 7min, false, 2, 0},
      {"16 min after a level-3 period", 3, 16min, false, 1, 0},
      {"25 h after a level-2 period", 2, 25h, false, 1, 0},
      {"2 min into a level-1 period", 1, 2min, true, 1, 180},
      {"9 min into a level-2 period", 2, 9min, true, 2, 60},
      {"a start ahead of the trusted clock", 2, -5min, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProtectedStore::SetString("RemoveAdsStartTime", FormatRoundTrip(kServerNow - c.startedAgo));
    ProtectedStore::SetInt("RemoveAdsLevel", c.storedLevel);
    MyRemoveAds::SetVideoRemovedAds(true);
    removeAds().StartShowRemoveAdsUI();
    EXPECT_EQ(MyRemoveAds::HasVideoRemovedAds(), c.running);
    EXPECT_EQ(removeAds().curRemoveAdsLevel, c.level);
    if (c.running) {
      EXPECT_TRUE(PeriodShown());
      EXPECT_EQ(removeAds().removeAdsLeftTimeSeconds, c.secondsLeft);
      EXPECT_EQ(Screen().removeAdsLeftTimeSeconds, c.secondsLeft);
    } else {
      EXPECT_TRUE(OfferShown());
      EXPECT_EQ(LevelShown(), c.level);
      EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), c.storedLevel)
          << "stored when the next period starts";
    }
    Frame();
  }
  EXPECT_EQ(Warnings("lies after the current time"), 1);
}

TEST_F(RemoveAdsTest, CountdownTextsKeepTwoDigits) {
  const std::pair<int, const char*> cases[] = {{605, "10:05"}, {65, "01:05"},  {300, "05:00"},
                                               {599, "09:59"}, {610, "10:10"}, {6000, "100:00"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(RemoveAdsUI::FormatLeftTime(seconds), text) << seconds;
}

TEST(GMT2Local, ReadsHttpDatesAndTurnsAnythingElseIntoTheMinimum) {
  engine::LogCapture log;
  const std::pair<const char*, DateTime> cases[] = {
      {"Wed, 23 Dec 2026 09:26:07 GMT", kServerNow},
      {"Wed, 23 Dec 2026 10:26:07 GMT+01:00", kServerNow},
      {"Wed, 23 Dec 2026 08:26:07 -0100", kMinDateTime},  // no "+0": read by the general form
      {"2026-12-23T09:26:07.0000000Z", kServerNow},
      {"Wed, 23 Dec 2026 09:26:07 gmt", kMinDateTime},
      {"Thu, 23 Dec 2026 09:26:07 GMT", kMinDateTime},  // the wrong weekday
      {"Wed, 31 Feb 2026 09:26:07 GMT", kMinDateTime},
      {"Wed, 23 Dec 2026 25:26:07 GMT", kMinDateTime},
      {"yesterday", kMinDateTime},
      {"", kMinDateTime},
  };
  int failures = 0;
  for (auto [text, expected] : cases) {
    EXPECT_EQ(MyRemoveAds::GMT2Local(text), expected) << text;
    failures += expected == kMinDateTime ? 1 : 0;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "is not a date"), failures);
  EXPECT_EQ(ParseRoundTrip(FormatRoundTrip(kMinDateTime)), kMinDateTime);
  EXPECT_EQ(ParseRoundTrip("2026-12-23T10:26:07.5000000+01:00"), kServerNow + 500ms);
}

TEST_F(RemoveAdsTest, AMissingOrMalformedDateHeaderIsLoggedWithItsFallback) {
  struct Case {
    std::optional<std::string> header;
    const char* warning;
    DateTime expected;
  };
  const Case cases[] = {
      {std::nullopt, "has no Date header", DateTime{}},
      {"Sun, 99 Foo 2026 09:26:07 GMT", "is not a date", kMinDateTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    log.Clear();
    SetDate(c.header);
    StartHub();
    EXPECT_EQ(removeAds().curNetDateTime, c.expected);
    EXPECT_EQ(Warnings(c.warning), 1);
    removeAds().StartShowRemoveAdsUI();  // still usable
    EXPECT_TRUE(OfferShown());
  }
}

TEST_F(RemoveAdsTest, AnUnreachableTimeServerIsRetriedThreeTimesThenTheDeviceClockServes) {
  testsupport::LoopbackHttpServer closed([](const httplib::Request&, httplib::Response&) {});
  const std::string closedUrl = closed.Url("/time");
  closed.Stop();
  struct Case {
    const char* what;
    int status;
    bool timeServerClosed;
    bool reachable;
    const char* warning;
    int retries;
  };
  const Case cases[] = {
      {"the time server answers 500", 500, false, true, "no retries are left", 3},
      {"nothing listens at the time server", 200, true, true, "no retries are left", 3},
      {"no internet connection", 200, false, false, "no internet connection", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    timeServerStatus = c.status;
    engine::Settings::SetString(ServiceSettings::kTimeServerURL,
                                c.timeServerClosed ? closedUrl : timeServer.Url("/time"));
    engine::Settings::SetString(ServiceSettings::kReachabilityURL,
                                c.reachable ? timeServer.Url("/") : closedUrl);
    StartHub();
    EXPECT_EQ(removeAds().connectrionRetries, c.retries);
    EXPECT_EQ(Warnings(c.warning), 1);
    EXPECT_LT(std::chrono::abs(removeAds().curNetDateTime - MyTools::Now()), 1s) << "the device clock";
    EXPECT_LT(std::chrono::abs(removeAds().TrustedNow() - MyTools::Now()), 1s);
  }
}

TEST_F(RemoveAdsTest, AStoreFileThatIsNotADatabaseIsReplacedAndTheLadderStartsOver) {
  ProtectedStore::SetString("RemoveAdsStartTime", FormatRoundTrip(kServerNow - 2min));
  ProtectedStore::SetInt("RemoveAdsLevel", 3);
  CloseStores();
  std::ofstream(folder.Path() / "protected.db", std::ios::binary | std::ios::trunc)
      << "this is not a database";
  std::filesystem::remove(folder.Path() / "protected.db-wal");
  log.Clear();
  OpenStores();
  EXPECT_GE(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1);
  StartHub();
  removeAds().StartShowRemoveAdsUI();
  EXPECT_TRUE(OfferShown());
  EXPECT_EQ(LevelShown(), 1);
  EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), 1);
}

TEST_F(RemoveAdsTest, ATamperedOrUnreadableStartTimeRestartsTheLadderAtLevelOne) {
  struct Case {
    const char* what;
    const char* sql;          // run on the file while the game is closed
    const char* storedStart;  // or, a text the game itself stored
    const char* warning;
  };
  const Case cases[] = {
      {"start time edited outside the game",
       "UPDATE kv SET value = '2020-01-01T00:00:00.0000000Z' WHERE key = 'RemoveAdsStartTime'", nullptr,
       "RemoveAdsStartTime"},
      {"start time that is no round-trip text", nullptr, "23/12/2026 09:26", "not a round-trip date-time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.reset();
    ProtectedStore::SetString("RemoveAdsStartTime",
                              c.storedStart ? c.storedStart : FormatRoundTrip(kServerNow - 2min));
    ProtectedStore::SetInt("RemoveAdsLevel", 2);
    MyRemoveAds::SetVideoRemovedAds(true);
    log.Clear();
    if (c.sql) {
      CloseStores();
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((folder.Path() / "protected.db").c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
      OpenStores();
    }
    StartHub();
    removeAds().StartShowRemoveAdsUI();
    EXPECT_GE(Warnings(c.warning), 1);
    EXPECT_FALSE(MyRemoveAds::HasVideoRemovedAds());
    EXPECT_TRUE(OfferShown());
    EXPECT_EQ(LevelShown(), 1);
  }
}

}  // namespace
}  // namespace game::test
