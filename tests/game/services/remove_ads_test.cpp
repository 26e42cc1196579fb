/*
 * Checks the reward that removes adverts for a while: watching a video starts a period of 5, 10 or
 * 15 minutes, and each finished period offers the next of these three levels. StartHub asks a
 * loopback server for the time, and StartShowRemoveAdsUI compares that clock with the start time
 * and level in ProtectedStore to show either the offer or the running period. Stored values must
 * therefore be written before the screen is opened, and server settings before the hub starts.
 * Further tests cover the date parser, failing time servers, damaged stores, sounds and layout.
 */
#include <sqlite3.h>

#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_driver.h"
#include "game/audio/audio_resources.h"
#include "game/audio/my_sound.h"
#include "game/pools/my_pool_manager.h"
#include "services_fixture.h"
#include "tests/support/screen_fit.h"

namespace game::test {
namespace {

using engine::LogLevel;
using engine::ProtectedStore;

// The helpers read the state from what the screen displays, so that a test compares the visible
// result with the values kept by the hub and the stores.
class RemoveAdsTest : public ServicesTest {
 protected:
  // Valid only between StartShowRemoveAdsUI and the frame after Close or OK, which clears the
  // reference. Calling it without an open screen dereferences nothing.
  RemoveAdsUI& Screen() { return *removeAds().removeAdsUI; }
  // The level whose label is green, 0 when none is.
  int LevelShown() {
    // In level order, so the index plus one is the level: a green second label gives 2.
    const RemoveAdsUI::Label labels[] = {Screen().removeAdsTimeAText, Screen().removeAdsTimeBText,
                                         Screen().removeAdsTimeCText};
    for (int i = 0; i < 3; ++i)
      if (labels[i]->color == glm::vec4(0.f, 1.f, 0.f, 1.f)) return i + 1;
    return 0;
  }
  // Both panels are tested, so a screen showing both or neither counts as neither an offer nor a
  // period.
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
  // Nothing was stored before. Opening the screen writes the starting level, while adverts stay on
  // until a video has been watched.
  EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), 1);
  EXPECT_TRUE(OfferShown());
  EXPECT_EQ(LevelShown(), 1);
  EXPECT_EQ(Screen().removeAdsTimeAText->text(), "5");
  EXPECT_EQ(Screen().removeAdsTimeCText->text(), "15");
  EXPECT_FALSE(MyRemoveAds::HasVideoRemovedAds());
  EXPECT_TRUE(engine::SaveFileStore::GetBool("HasShowRemoveAdsUI"));
}

// The screen on its own canvas, as a person meets it: its buttons have a place on the screen, and the
// dimming under the box keeps the taps from the screen behind it.
TEST_F(RemoveAdsTest, TheOfferIsLaidOutOnItsOwnCanvasAndCloseTakesATap) {
  StartHub();
  removeAds().StartShowRemoveAdsUI();
  engine::ui::UiDriver driver(*world);
  // The size must be set before LayoutAll, which places the rectangles from it.
  driver.events().screenSize = {1280.f, 720.f};
  driver.events().LayoutAll();
  for (const char* name : {"RemoveAdsPanel", "Title", "RemoveAdsTimeBText", "WatchBtn"}) {
    const auto* rect = driver.FindByName(name)->GetComponent<engine::ui::RectTransform>();
    ASSERT_TRUE(rect && rect->laidOut()) << name;
    EXPECT_GT(rect->screenRect().size.x, 0.f) << name;
  }
  // The press goes through the event system instead of calling the button directly, so it would
  // not succeed if something else lay over the button.
  EXPECT_EQ(driver.Press("CloseBtn"), engine::ui::PressOutcome::Pressed);
  // Closing takes effect in the next frame. Only then does the reference to the screen become
  // false.
  Frame();
  EXPECT_FALSE(removeAds().removeAdsUI) << "Close takes the screen away";
}

TEST_F(RemoveAdsTest, WatchingAtLevelOneRemovesAdvertsForFiveMinutesWithACountdown) {
  StartServices();
  RunFor(2);
  removeAds().StartShowRemoveAdsUI();
  // A banner is put on screen first, so that its disappearance at the start of the period can be
  // seen.
  ads().ShowBannerAd();
  RunFor(1);
  ASSERT_EQ(sim().Screen().Banners().size(), 1u);
  ASSERT_TRUE(Screen().watchBtn->Press());
  EXPECT_EQ(GameData.RwdPlacement, AdPlacement::home_remove_ads);
  ASSERT_TRUE(StepUntil([] { return MyRemoveAds::HasVideoRemovedAds(); }));
  EXPECT_EQ(Screen().removeAdsTimeLeftString, "05:00");
  EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), 1);
  // Adverts are already off at this point, but the start time is stored separately and may follow
  // some frames later, so it has its own wait.
  ASSERT_TRUE(StepUntil([] { return ProtectedStore::HasString("RemoveAdsStartTime"); }));
  EXPECT_EQ(ProtectedStore::GetString("RemoveAdsStartTime"), FormatRoundTrip(kServerNow));
  EXPECT_FALSE(ads().bannerNeedShow);
  EXPECT_TRUE(sim().Screen().Banners().empty());
  // The panel changes a little after the reward. After 0.6 s no whole second has gone by and the
  // text still reads 05:00; after 1.1 s it reads 04:59.
  RunFor(0.6);
  EXPECT_TRUE(PeriodShown());
  EXPECT_EQ(Screen().removedAdsLeftTimeText->text(), "Time left: 05:00");
  RunFor(0.5);
  EXPECT_EQ(Screen().removedAdsLeftTimeText->text(), "Time left: 04:59");

  // 0.6, 0.5 and 297.5 s make 298.6 s of the 300, so the period still runs. The two seconds that
  // follow carry it past the end.
  RunFor(297.5);
  EXPECT_TRUE(MyRemoveAds::HasVideoRemovedAds());
  EXPECT_FALSE(ads().CanShowInterstitialAd());
  RunFor(2);
  EXPECT_FALSE(MyRemoveAds::HasVideoRemovedAds());
  EXPECT_EQ(Screen().removedAdsLeftTimeText->text(), "Time left: 00:00");
  ASSERT_TRUE(Screen().okBtn->Press());
  // The end of the period alone does not bring the banner back. OK asks for it, and the frame
  // after that puts it on screen.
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
    // How long before the server's time the stored period began. A negative value puts the start
    // in the future.
    TimeSpan startedAgo;
    bool running;  // expected: the period's panel rather than the offer
    int level;     // the level offered
    int secondsLeft;
  };
  // The time left is the level's length minus the distance from the start: 9 minutes into level 2
  // leaves 600 - 540 = 60 s, and a start 5 minutes ahead leaves 600 - 300 = 300 s. Once nothing is
  // left the next level is offered: 7 minutes after a level-1 start gives 2, and level 3 goes back
  // to 1. After 25 hours level 2 is followed by 1 instead of 3.
  const Case cases[] = {
      {"7 min after a level-1 period", 1, 7min, false, 2, 0},
      {"16 min after a level-3 period", 3, 16min, false, 1, 0},
      {"25 h after a level-2 period", 2, 25h, false, 1, 0},
      {"2 min into a level-1 period", 1, 2min, true, 1, 180},
      {"9 min into a level-2 period", 2, 9min, true, 2, 60},
      {"a start 5 min ahead, level 2", 2, -5min, true, 2, 300},
      {"a start a whole period ahead, level 2", 2, -10min, false, 3, 0},
      {"a start a year ahead, level 3", 3, -24h * 365, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProtectedStore::SetString("RemoveAdsStartTime", FormatRoundTrip(kServerNow - c.startedAgo));
    ProtectedStore::SetInt("RemoveAdsLevel", c.storedLevel);
    // Set even for periods that are long over, so that opening the screen has to clear it by
    // itself.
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
      // Offering a level does not store it: 7 minutes after a level-1 start the screen offers 2
      // while the store still holds 1.
      EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), c.storedLevel)
          << "stored when the next period starts";
    }
    Frame();
  }
  // One warning for each of the three cases with a negative `startedAgo`, and none for the others.
  EXPECT_EQ(Warnings("lies after the current time"), 3);
}

// The time left is the period minus the absolute difference from its start, so a start ahead of the
// trusted clock by d keeps adverts off until a period after that start at most: d plus a period.
TEST_F(RemoveAdsTest, AStartAheadOfTheTrustedClockEndsAPeriodAfterThatStart) {
  StartHub();
  // Written once for all cases. Only the clock moves afterwards, and the hub is not restarted.
  ProtectedStore::SetString("RemoveAdsStartTime", FormatRoundTrip(kServerNow + 5min));
  ProtectedStore::SetInt("RemoveAdsLevel", 2);
  MyRemoveAds::SetVideoRemovedAds(true);
  struct Case {
    TimeSpan later;   // device time gone by since the hub started
    int secondsLeft;  // 0: the period is over
  };
  // With a period of 10 minutes and a start 5 minutes ahead, the distance is first 5 minutes and
  // leaves 300 s. It is 0 after 5 minutes, which leaves the full 600 s, and 7 after 12 minutes,
  // which leaves 180 s. After 15 minutes it equals the period, which is then over, and level 3 is
  // offered.
  const Case cases[] = {{0min, 300}, {5min, 600}, {12min, 180}, {15min, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(
        fmt::format("{} min later", std::chrono::duration_cast<std::chrono::minutes>(c.later).count()));
    // Moves the device clock. The trusted clock is expected to advance by the same amount without
    // asking the server again.
    clockJump = c.later;
    removeAds().StartShowRemoveAdsUI();
    EXPECT_EQ(MyRemoveAds::HasVideoRemovedAds(), c.secondsLeft > 0);
    if (c.secondsLeft > 0) {
      EXPECT_TRUE(PeriodShown());
      EXPECT_EQ(Screen().removeAdsLeftTimeSeconds, c.secondsLeft);
    } else {
      EXPECT_TRUE(OfferShown());
      EXPECT_EQ(LevelShown(), 3);
    }
    Frame();
  }
}

// Every button of the screen clicks through MySound; the star of the running panel turns a full
// turn every 3 s, from upright again each time the panel is shown.
TEST_F(RemoveAdsTest, TheButtonsClickAndTheStarSpinsFromUprightEachTimeItIsShown) {
  StartHub();
  RegisterAudioTemplates();
  world->CreateObject("MyPool").AddComponent<MyPool>();
  MySound& player = world->CreateObject("MySound").AddComponent<MySound>();
  auto click = std::make_shared<engine::AudioClip>();
  click->name = "click";
  click->sampleRateHz = 100;
  click->samples.assign(1000, 0.25f);  // 10 s: every click of the test is still playing at its end
  player.buttonSound = click;
  // Counts the active sources below the player that hold this very clip. Because each click is
  // still playing when the next one comes, the number only grows and equals the clicks made so
  // far.
  const auto clicks = [&] {
    int n = 0;
    for (engine::Transform* child : player.transform().children())
      if (auto* source = child->object().GetComponent<engine::AudioSource>();
          source && child->object().activeSelf() && source->clip == click)
        ++n;
    return n;
  };
  // Turns the x axis by the star's rotation and reads its angle. atan2 gives -180 to 180 degrees,
  // so negative angles are moved up by 360: a quarter turn clockwise is -90 and reads 270. The
  // small tolerance keeps a rounding error just below zero from reading as almost 360.
  const auto starTurn = [&] {
    const engine::Object* star = world->Find("ADStar");
    const glm::vec3 x = star->transform().localRotation() * glm::vec3(1, 0, 0);
    const float deg = glm::degrees(std::atan2(x.y, x.x));
    return deg < -0.01f ? deg + 360.f : deg;
  };

  removeAds().StartShowRemoveAdsUI();
  ASSERT_TRUE(Screen().watchBtn->Press());  // no video: the notice
  EXPECT_EQ(clicks(), 1);
  ASSERT_TRUE(Screen().closeBtn->Press());
  EXPECT_EQ(clicks(), 2);
  Frame();

  // The first opening stored level 1, so a start one minute ago leaves four minutes, enough for
  // the period to outlast the spinning below.
  ProtectedStore::SetString("RemoveAdsStartTime", FormatRoundTrip(kServerNow - 1min));
  MyRemoveAds::SetVideoRemovedAds(true);
  removeAds().StartShowRemoveAdsUI();
  ASSERT_TRUE(PeriodShown());
  EXPECT_NEAR(starTurn(), 0.f, 0.05f);
  // A quarter of the three-second turn. The further 3 s are one full turn, so the same angle is
  // expected again.
  RunFor(0.75);
  EXPECT_NEAR(starTurn(), 270.f, 0.1f) << "a quarter turn clockwise";
  RunFor(3);
  EXPECT_NEAR(starTurn(), 270.f, 0.1f) << "and on, a turn every 3 s";
  Screen().removedAdsPanel->SetActive(false);
  Screen().removedAdsPanel->SetActive(true);
  EXPECT_NEAR(starTurn(), 0.f, 0.05f) << "upright again when shown";
  ASSERT_TRUE(Screen().okBtn->Press());
  EXPECT_EQ(clicks(), 3);
}

TEST_F(RemoveAdsTest, BothPanelsFitEveryWindowFromSmallToWide) {
  StartHub();
  removeAds().StartShowRemoveAdsUI();
  auto* canvas = Screen().object().GetComponent<engine::ui::Canvas>();
  ASSERT_NE(canvas, nullptr) << "the screen is drawn on a canvas of its own";
  // No period is running here, so the text is set by hand. The panel is then measured with a
  // countdown in it.
  Screen().removedAdsLeftTimeText->SetText("Time left: 04:59");
  // Only one panel is active at a time, as in the game, so the two are not measured on top of each
  // other.
  for (bool period : {false, true}) {
    Screen().removeAdsPanel->SetActive(!period);
    Screen().removedAdsPanel->SetActive(period);
    for (glm::vec2 window : testsupport::kFitWindows)
      for (const std::string& problem : testsupport::FitProblems(*canvas, window))
        ADD_FAILURE() << (period ? "period" : "offer") << " at " << window.x << "x" << window.y << ": "
                      << problem;
  }
}

TEST_F(RemoveAdsTest, CountdownTextsKeepTwoDigits) {
  // Minutes do not roll over into hours: 6000 s is 100 minutes and gives three digits, while 65 s
  // gives 01:05 with both parts padded.
  const std::pair<int, const char*> cases[] = {{605, "10:05"}, {65, "01:05"},  {300, "05:00"},
                                               {599, "09:59"}, {610, "10:10"}, {6000, "100:00"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(RemoveAdsUI::FormatLeftTime(seconds), text) << seconds;
}

TEST(GMT2Local, ReadsOnlyWellFormedDatesFrom1970On) {
  using std::chrono::sys_days;
  using std::chrono::year;
  struct Case {
    const char* header;
    std::optional<DateTime> time;  // nothing: not a date
  };
  // Every accepted spelling of the server's moment must give the same value: 10:26:07 with
  // GMT+01:00 is 09:26:07 in GMT. The rejected rows each depart from an accepted form in a small
  // way, such as letter case, a missing digit, a weekday that does not match the date, or a space
  // at either end.
  const Case cases[] = {
      {"Wed, 23 Dec 2026 09:26:07 GMT", kServerNow},
      {"Wed, 23 Dec 2026 10:26:07 GMT+01:00", kServerNow},
      {"Wed, 23 Dec 2026 09:26:07 +0000", kServerNow},
      {"2026-12-23T09:26:07.0000000Z", kServerNow},  // no zone word: the general form
      {"Thu, 01 Jan 1970 00:00:00 GMT", DateTime{sys_days{year{1970} / 1 / 1}}},
      {"Thu, 29 Feb 2024 12:00:00 GMT", DateTime{sys_days{year{2024} / 2 / 29}} + 12h},
      {"Fri, 31 Dec 9999 23:59:59 GMT", DateTime{sys_days{year{9999} / 12 / 31}} + 23h + 59min + 59s},
      // Well formed but before any server clock: the minimum date-time itself, and 1969.
      {"Mon, 01 Jan 0001 00:00:00 GMT", std::nullopt},
      {"0001-01-01T00:00:00.0000000Z", std::nullopt},
      {"Wed, 31 Dec 1969 23:59:59 GMT", std::nullopt},
      // Zones.
      {"Wed, 23 Dec 2026 08:26:07 -0100", std::nullopt},  // no "+0": read by the general form
      {"Wed, 23 Dec 2026 09:26:07 gmt", std::nullopt},
      {"Wed, 23 Dec 2026 09:26:07 UTC", std::nullopt},
      {"Wed, 23 Dec 2026 09:26:07", std::nullopt},
      {"Wed, 23 Dec 2026 09:26:07 +09:60", std::nullopt},
      {"Wed, 23 Dec 2026 09:26:07 +0", std::nullopt},
      // Names and numbers.
      {"wed, 23 Dec 2026 09:26:07 GMT", std::nullopt},
      {"Wed, 23 DEC 2026 09:26:07 GMT", std::nullopt},
      {"Thu, 23 Dec 2026 09:26:07 GMT", std::nullopt},  // the wrong weekday
      {"Wed, 31 Feb 2026 09:26:07 GMT", std::nullopt},
      {"Sun, 29 Feb 2026 09:26:07 GMT", std::nullopt},  // not a leap year
      {"Wed, 00 Dec 2026 09:26:07 GMT", std::nullopt},
      {"Wed, 23 Dec 2026 24:00:00 GMT", std::nullopt},
      {"Wed, 23 Dec 2026 09:60:07 GMT", std::nullopt},
      {"Wed, 23 Dec 2026 09:26:60 GMT", std::nullopt},
      {"Wed, 23 Dec 2026 0a:26:07 GMT", std::nullopt},
      {"Wed, 23 Dec 2026 -9:26:07 GMT", std::nullopt},
      {"Wed,  3 Dec 2026 09:26:07 GMT", std::nullopt},
      {"Wed, 3 Dec 2026 09:26:07 GMT", std::nullopt},
      {"Wed, 23 Dec 26 09:26:07 GMT", std::nullopt},
      // Other layouts and extra text.
      {"Wednesday, 23-Dec-26 09:26:07 GMT", std::nullopt},
      {"Wed Dec 23 09:26:07 2026", std::nullopt},
      {" Wed, 23 Dec 2026 09:26:07 GMT", std::nullopt},
      {"Wed, 23 Dec 2026 09:26:07 GMT ", std::nullopt},
      {"Wed, 23 Dec 2026 09:26:07 GMT\r\n[info] forged", std::nullopt},
      {"Sun, 99 Foo 2026 09:26:07 GMT", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  engine::LogCapture log;
  int failures = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(MyRemoveAds::GMT2Local(c.header), c.time) << c.header;
    // Counts the rows that expect no date, so the log check below demands exactly one warning for
    // each of them and none for the accepted headers.
    failures += c.time ? 0 : 1;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "is not a date"), failures);
  // The header is logged escaped: no line of its own.
  EXPECT_TRUE(log.Contains("GMT\\r\\n[info] forged"));
  // The stored form must carry even the smallest date-time, although the header parser refuses
  // that same moment.
  EXPECT_EQ(ParseRoundTrip(FormatRoundTrip(kMinDateTime)), kMinDateTime);
  // The offset is subtracted and the fraction kept: 10:26:07.5 at +01:00 is half a second after
  // the server's moment.
  EXPECT_EQ(ParseRoundTrip("2026-12-23T10:26:07.5000000+01:00"), kServerNow + 500ms);
}

TEST_F(RemoveAdsTest, AMissingDateHeaderKeepsTheTimeAndAMalformedOneCountsAsNoAnswer) {
  struct Case {
    std::optional<std::string> header;
    const char* warning;
    int warnings;
    int retries;
  };
  // A missing header is accepted as an answer without a time, so there is one request and no
  // retry. A malformed one counts as a failed request: the first attempt and three retries give
  // four warnings.
  const Case cases[] = {
      {std::nullopt, "has no Date header", 1, 0},
      // Each of the four answers is not a date; then the device clock, as without a server.
      {"Sun, 99 Foo 2026 09:26:07 GMT", "is not a date of 1970", 4, 3},
      {"Mon, 01 Jan 0001 00:00:00 GMT", "is not a date of 1970", 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    log.Clear();
    // Must precede StartHub, which sends the time request while the hub starts.
    SetDate(c.header);
    StartHub();
    EXPECT_EQ(Warnings(c.warning), c.warnings);
    EXPECT_EQ(removeAds().connectrionRetries, c.retries);
    if (c.header) {
      EXPECT_EQ(Warnings("no retries are left"), 1);
      // The device clock moves on between the hub's reading and this one, so the two are compared
      // within a second instead of for equality.
      EXPECT_LT(std::chrono::abs(removeAds().curNetDateTime - MyTools::Now()), 1s) << "the device clock";
    } else {
      // Still the default value: without a header nothing was assigned, not even the device's
      // time.
      EXPECT_EQ(removeAds().curNetDateTime, DateTime{});
    }
    // The trusted clock stays the device's and no first-login offset is stored from a bad answer.
    EXPECT_LT(std::chrono::abs(removeAds().TrustedNow() - MyTools::Now()), 1s);
    EXPECT_FALSE(engine::SaveFileStore::HasKey(MyRemoveAds::C_FirstLogin));
    removeAds().StartShowRemoveAdsUI();  // still usable
    EXPECT_TRUE(OfferShown());
  }
}

TEST_F(RemoveAdsTest, AnUnreachableTimeServerIsRetriedThreeTimesThenTheDeviceClockServes) {
  // This server exists only to obtain a local address. Once it has stopped, connections to that
  // address fail, which stands for a server that is down.
  testsupport::LoopbackHttpServer closed([](const httplib::Request&, httplib::Response&) {});
  const std::string closedUrl = closed.Url("/time");
  closed.Stop();
  // The reachability page opens whatever the time server answers.
  testsupport::LoopbackHttpServer reachable(
      [](const httplib::Request&, httplib::Response& response) { response.set_content("up", "text/plain"); });
  struct Case {
    const char* what;
    int status;
    bool timeServerClosed;
    bool reachable;
    const char* warning;
    int retries;
  };
  // The first two cases fail only at the time server, and each uses up its three retries. In the
  // third the reachability page fails too, so the hub falls back to the device clock without
  // retrying.
  const Case cases[] = {
      {"the time server answers 500", 500, false, true, "no retries are left", 3},
      {"nothing listens at the time server", 200, true, true, "no retries are left", 3},
      {"no internet connection", 200, false, false, "no internet connection", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    timeServerStatus = c.status;
    // Both addresses are set for every case because settings outlast a hub. They have to be in
    // place before StartHub uses them.
    engine::Settings::SetString(ServiceSettings::kTimeServerURL,
                                c.timeServerClosed ? closedUrl : timeServer.Url("/time"));
    engine::Settings::SetString(ServiceSettings::kReachabilityURL,
                                c.reachable ? reachable.Url("/") : closedUrl);
    StartHub();
    EXPECT_EQ(removeAds().connectrionRetries, c.retries);
    EXPECT_EQ(Warnings(c.warning), 1);
    EXPECT_LT(std::chrono::abs(removeAds().curNetDateTime - MyTools::Now()), 1s) << "the device clock";
    EXPECT_LT(std::chrono::abs(removeAds().TrustedNow() - MyTools::Now()), 1s);
  }
}

TEST_F(RemoveAdsTest, AStoreFileThatIsNotADatabaseIsReplacedAndTheLadderStartsOver) {
  ProtectedStore::SetString("RemoveAdsStartTime", FormatRoundTrip(kServerNow - 2min));
  // Level 3 is stored so that the level 1 expected below can only come from starting over.
  ProtectedStore::SetInt("RemoveAdsLevel", 3);
  // The file is replaced while the store is closed, so that the damage is met when it is opened
  // again.
  CloseStores();
  std::ofstream(folder.Path() / "protected.db", std::ios::binary | std::ios::trunc)
      << "this is not a database";
  // SQLite reads a leftover write-ahead log together with its database, so the log is removed
  // along with the old content.
  std::filesystem::remove(folder.Path() / "protected.db-wal");
  log.Clear();
  OpenStores();
  // Either level will do: the test asks only that the replacement leaves a trace in the log.
  EXPECT_GE(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1);
  StartHub();
  removeAds().StartShowRemoveAdsUI();
  EXPECT_TRUE(OfferShown());
  EXPECT_EQ(LevelShown(), 1);
  EXPECT_EQ(ProtectedStore::GetInt("RemoveAdsLevel"), 1);
}

// Level 2 with a start two minutes ago would leave 480 s of a running period. An offer at level 1
// therefore shows that the unusable start time was rejected together with the stored level.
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
    // Ends the previous case's hub before the values change, so that only the new hub sees them.
    world.reset();
    ProtectedStore::SetString("RemoveAdsStartTime",
                              c.storedStart ? c.storedStart : FormatRoundTrip(kServerNow - 2min));
    ProtectedStore::SetInt("RemoveAdsLevel", 2);
    MyRemoveAds::SetVideoRemovedAds(true);
    log.Clear();
    if (c.sql) {
      // The edit is made through SQLite itself while the store is closed, bypassing
      // ProtectedStore. Opening the stores again makes the game read the value from the file.
      CloseStores();
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((folder.Path() / "protected.db").c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
      OpenStores();
    }
    StartHub();
    removeAds().StartShowRemoveAdsUI();
    // At least one warning, because more than one part of the start may read the same value and
    // complain.
    EXPECT_GE(Warnings(c.warning), 1);
    EXPECT_FALSE(MyRemoveAds::HasVideoRemovedAds());
    EXPECT_TRUE(OfferShown());
    EXPECT_EQ(LevelShown(), 1);
  }
}

}  // namespace
}  // namespace game::test
