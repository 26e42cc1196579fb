/*
 * Drives the adverts controller against two simulated networks, with game time run by the tests
 * and a device clock they can push forward. The checks cover the gap between interstitials, the
 * order in which ad units are tried, the fallback to the second network and the events around a
 * rewarded video. Requests are counted by their log lines, while what is on view is read from the
 * simulated screen. Interstitial times are measured from AdsDate1, which showing an interstitial
 * sets anew.
 */
#include "services_fixture.h"

namespace game::test {
namespace {

using engine::LogLevel;

class AdsTest : public ServicesTest {
 protected:
  // Seconds of device time since the controller started.
  double SinceStart() { return std::chrono::duration<double>(MyTools::Now() - ads().AdsDate1).count(); }
  // Takes a point in time, not a length: at 89 s, a call with 93 runs only the 4 s left. The point
  // must lie ahead, and after an interstitial has been shown it counts from that moment.
  void RunUntilSinceStart(double seconds) { RunFor(seconds - SinceStart()); }
  // Adds up lines of both levels that contain the text, from the whole log so far. Checks
  // therefore expect running totals, or compare with a count taken earlier.
  int Count(std::string_view needle) {
    return log.Count(LogLevel::Info, needle) + log.Count(LogLevel::Warning, needle);
  }
};

TEST_F(AdsTest, CompletedVideosRaiseTheRateToItsCeilingAndSkippedOnesLowerItToItsFloor) {
  StartHub();
  EXPECT_EQ(ads().AdsRate(), 120);
  // Each completed video adds 60 to the starting 120; the fourth would give 360 and is held at
  // 300.
  for (int expected : {180, 240, 300, 300}) {
    ads().OnRewardVideoCompletedEvent.Raise();
    EXPECT_EQ(ads().AdsRate(), expected);
    EXPECT_EQ(engine::Settings::GetInt("adsRate"), expected);
  }
  int rate = 300;
  // Sixteen skips of 15 bring 300 down to 60, so the last four of the twenty check that the rate
  // stays on its floor.
  for (int i = 0; i < 20; ++i) {
    ads().OnRewardVideoSkipped();
    rate = std::max(60, rate - 15);
    EXPECT_EQ(ads().AdsRate(), rate);
  }
  EXPECT_EQ(rate, 60);
  // A stored rate outside new bounds stays until the next change, which applies the bound.
  ads().adsRateMax = 40;
  EXPECT_EQ(ads().AdsRate(), 60);
  // The step up would give 60 + 60 = 120. The new ceiling cuts it to 40, even though that lies
  // under the floor of 60.
  ads().OnRewardVideoCompletedEvent.Raise();
  EXPECT_EQ(ads().AdsRate(), 40);
}

TEST_F(AdsTest, NoInterstitialWithinTheFirstRateNorWithin30SecondsOfACompletedVideo) {
  StartServices();
  RunUntilSinceStart(89);
  EXPECT_EQ(Count("Requesting video Ad."), 0);
  RunUntilSinceStart(93);
  EXPECT_EQ(Count("Requesting video Ad."), 1) << "requested 90 s after the network initialised";
  EXPECT_TRUE(admob().HasInterstitialAd());
  // The starting rate is 120 s, so the checks sit one second either side of it. The advert is
  // already loaded, which leaves the rate as the only thing in the way.
  RunUntilSinceStart(119);
  EXPECT_FALSE(ads().CanShowInterstitialAd());
  RunUntilSinceStart(121);
  EXPECT_TRUE(ads().CanShowInterstitialAd());

  // Past 180 s on purpose: the completed video raises the rate to 180, and the refusal that
  // follows must come from the 30 s pause alone.
  RunUntilSinceStart(200);
  ads().OnRewardVideoCompletedEvent.Raise();  // the rate is now 180, already passed
  EXPECT_FALSE(ads().interstitialAdNeedShow);
  RunFor(29);
  EXPECT_FALSE(ads().CanShowInterstitialAd());
  // 29 s and 1.5 s make 30.5 s since the video, just over the pause.
  RunFor(1.5);
  EXPECT_TRUE(ads().CanShowInterstitialAd());
  ads().ShowInterstitialAd();
  EXPECT_TRUE(sim().Screen().Showing());
  EXPECT_LT(SinceStart(), 0.1) << "showing restarts the gap";
  EXPECT_FALSE(ads().CanShowInterstitialAd());
}

TEST_F(AdsTest, OnlyTheSecondNetworkHoldingAnInterstitialStillPassesAndShowsIt) {
  auto def = FillingDef();
  NeverFills(def.primary, {kVideoHigh, kVideoMid, kVideoAll});
  StartServices(def);
  // The first request goes out at about 90 s; the extra seconds let all three primary units fail
  // in turn and the second network load.
  RunUntilSinceStart(96);
  EXPECT_EQ(Count("Requesting video Ad."), 3);
  EXPECT_EQ(Count("======Loading kestrin video Ad: video"), 1);
  EXPECT_FALSE(admob().HasInterstitialAd());
  EXPECT_TRUE(kestrin().hasInterstitialAdLoaded);
  RunUntilSinceStart(121);
  ASSERT_TRUE(ads().CanShowInterstitialAd());
  ads().ShowInterstitialAd();
  RunFor(0.1);
  ASSERT_TRUE(sim().Screen().Showing());
  EXPECT_EQ(sim().Screen().Current().network, sdk::ads::NetworkId::Secondary);
}

// The platform's focus notifications reach the controller: losing focus stores the time, regaining
// it an hour or more later asks for new adverts, sooner nothing.
TEST_F(AdsTest, RegainingFocusAfterAnHourRequestsNewAdsAndSoonerNothing) {
  StartServices();
  RunFor(2);
  // Starting the services has already made requests, so the later checks count from these totals.
  const int videos = Count("Requesting video Ad."), rewarded = Count("Requesting rewarded ad.");
  ads().OnApplicationFocus(true);  // nothing saved yet
  EXPECT_EQ(Count("Requesting video Ad."), videos);
  engine::Application::SetFocus(false);
  EXPECT_TRUE(engine::SaveFileStore::HasDateTime(MyConsts::LoseFocusTime));
  // Moves only the device clock; no game time runs, so no timed request can slip into the counts.
  clockJump = 59min;
  engine::Application::SetFocus(true);
  EXPECT_EQ(Count("Requesting video Ad."), videos);
  EXPECT_EQ(Count("Requesting rewarded ad."), rewarded);
  // Losing focus again stores a new time. The 59 minutes before it no longer count, and the next
  // 60 are a full hour by themselves.
  engine::Application::SetFocus(false);
  clockJump += 60min;
  engine::Application::SetFocus(true);
  EXPECT_EQ(Count("Requesting video Ad."), videos + 1);
  EXPECT_EQ(Count("Requesting rewarded ad."), rewarded + 1);

  // A disabled controller hears nothing.
  ads().SetEnabled(false);
  engine::Application::SetFocus(false);
  clockJump += 60min;
  engine::Application::SetFocus(true);
  EXPECT_EQ(Count("Requesting video Ad."), videos + 1);
}

TEST_F(AdsTest, WhileAdsAreRemovedNoBannerNoInterstitialAndTheDueRequestWaitsForTheEnd) {
  StartServices();
  RunFor(2);
  MyRemoveAds::SetVideoRemovedAds(true);
  // Hiding first clears the wish for a banner, so finding it still false after the next call shows
  // that the call was refused.
  ads().HideBannerAd();
  ads().ShowBannerAd();
  EXPECT_FALSE(ads().bannerNeedShow);
  RunFor(2);
  EXPECT_TRUE(sim().Screen().Banners().empty());
  // The request is due at about 90 s; at 95 s it is marked as needed but has not been sent.
  RunUntilSinceStart(95);
  EXPECT_TRUE(ads().interstitialAdNeedRequest);
  EXPECT_EQ(Count("Requesting video Ad."), 0);
  EXPECT_FALSE(ads().CanShowInterstitialAd());

  MyRemoveAds::SetVideoRemovedAds(false);
  // No time runs in between: ending the removal sends the held request within the call.
  EXPECT_EQ(Count("Requesting video Ad."), 1);
  MyRemoveAds::SetVideoRemovedAds(false);
  EXPECT_EQ(Count("Requesting video Ad."), 1) << "the held request goes out once";
  ads().ShowBannerAd();
  RunFor(1);
  EXPECT_EQ(sim().Screen().Banners().size(), 1u);
}

TEST_F(AdsTest, BannerTriesHighThenMidAndThenStaysWithout) {
  auto def = FillingDef();
  NeverFills(def.primary, {kBannerHigh, kBannerMid});
  StartServices(def);
  ads().ShowBannerAd();  // before initialisation: nothing
  RunFor(2);
  EXPECT_EQ(Count("Requesting banner ad."), 0);
  ads().ShowBannerAd();
  RunFor(3);
  EXPECT_EQ(Count("Requesting banner ad."), 2);
  // Both units have been tried, and asking again does not start the round over: the count stays at
  // 2.
  ads().ShowBannerAd();
  RunFor(3);
  EXPECT_EQ(Count("Requesting banner ad."), 2);
  EXPECT_TRUE(sim().Screen().Banners().empty());
}

TEST_F(AdsTest, ABannerThatLoadsWhenNoLongerWantedIsHidden) {
  StartServices();
  RunFor(2);
  ads().ShowBannerAd();
  // Nothing runs between the two calls, so the banner is still loading when it stops being wanted
  // and must not appear on arrival.
  ads().HideBannerAd();
  RunFor(1);
  EXPECT_TRUE(sim().Screen().Banners().empty());
  ads().ShowBannerAd();
  RunFor(0.1);
  EXPECT_EQ(sim().Screen().Banners().size(), 1u);
}

TEST_F(AdsTest, RewardedWalksHighMidAllOneSecondApartThenTheSecondNetwork) {
  auto def = FillingDef();
  NeverFills(def.primary, {kRewardHigh, kRewardMid, kRewardAll});
  StartServices(def);
  // Pairs of seconds since the start and requests made by then. The second request falls between
  // 2.3 s and 2.8 s and the third between 3.9 s and 4.3 s: each waits for the failure before it
  // and then one second more.
  const std::pair<double, int> checks[] = {{1.2, 1}, {2.3, 1}, {2.8, 2}, {3.9, 2}, {4.3, 3}};
  double at = 0;
  for (auto [time, requests] : checks) {
    // The times in the table are totals, so only the difference is run: from 1.2 to 2.3 that is
    // 1.1 s.
    RunFor(time - at);
    at = time;
    EXPECT_EQ(Count("Requesting rewarded ad."), requests) << "at " << time << " s";
  }
  EXPECT_EQ(Count("======Loading kestrin rewarded Ad: rewardedVideo"), 0);
  RunFor(0.5);
  EXPECT_EQ(Count("======Loading kestrin rewarded Ad: rewardedVideo"), 1);
  RunFor(0.6);
  EXPECT_FALSE(admob().HasRewardedAd());
  EXPECT_TRUE(ads().HasRewardAd());
  ads().RequestRewardAd();  // the cycle is exhausted
  RunFor(2);
  EXPECT_EQ(Count("Requesting rewarded ad."), 3);
}

TEST_F(AdsTest, WithoutPriceLayersOnlyTheAllUnitsServeAndFailuresGoStraightToTheSecondNetwork) {
  auto def = FillingDef();
  NeverFills(def.primary, {kRewardAll});
  NeverFills(def.primary, {kRewardHigh, kRewardMid});  // never asked for
  StartHub(def);
  ads().usePriceLayer = false;
  ads().InitServices();
  RunFor(1.8);
  // The layered request line must be missing, while the single failure logged below shows that the
  // unit without a layer was asked.
  EXPECT_EQ(Count("Requesting rewarded ad."), 0);
  EXPECT_EQ(Count("Failed to load rewarded ad"), 1);
  EXPECT_EQ(Count("======Loading kestrin rewarded Ad: rewardedVideo"), 1);

  // Asked for by hand, which spares the test the 90 s until the controller would do it.
  ads().RequestInterstitialAd();
  RunFor(1);
  ASSERT_TRUE(admob().HasInterstitialAd());
  EXPECT_EQ(admob().interstitialAd->AdUnit(), kVideoAll);
  ads().RequestInterstitialAd();
  EXPECT_TRUE(admob().HasInterstitialAd()) << "the loaded flag is not reset";
  EXPECT_EQ(Count("Requesting video Ad."), 0);
}

// Without price layers a new request keeps the loaded interstitial (and the flag) as they are: it
// still shows until the newest loads. A request still loading is dropped, so it never answers.
TEST_F(AdsTest, WithoutPriceLayersTheLoadedInterstitialStaysShowableUntilTheNewestLoads) {
  // Follows one loaded advert through two further requests: it must stay, show and close normally,
  // while of the two new requests only the last one loads.
  StartHub();
  ads().usePriceLayer = false;
  ads().InitServices();
  RunFor(1.8);
  ads().RequestInterstitialAd();
  RunFor(1);
  ASSERT_TRUE(admob().HasInterstitialAd());
  EXPECT_EQ(Count("video ad loaded"), 1);

  ads().RequestInterstitialAd();
  ads().RequestInterstitialAd();  // the one loading is dropped; the loaded one stays kept
  EXPECT_TRUE(admob().HasInterstitialAd());
  admob().ShowInterstitialAd();
  EXPECT_TRUE(sim().Screen().Showing()) << "the kept advert shows";
  RunFor(1);
  EXPECT_EQ(Count("video ad loaded"), 2) << "only the newest answers";
  // Long enough for the advert on the screen to play out and close.
  RunFor(11);
  EXPECT_FALSE(sim().Screen().Showing());
  EXPECT_EQ(Count("video ad closed"), 1) << "the kept advert closes as it should";

  // The newest, loaded and not shown, is now the one kept across a further request.
  ads().RequestInterstitialAd();
  // Shown right after the request with no time run, so it cannot be the new advert, which is still
  // loading.
  admob().ShowInterstitialAd();
  EXPECT_TRUE(sim().Screen().Showing());
  EXPECT_EQ(sim().Screen().Current().adUnit, kVideoAll);
}

TEST_F(AdsTest, TheControllerHearsACompletedVideoFirstThenTheOtherListenersAndAnalytics) {
  StartServices();
  RunFor(2);
  ASSERT_TRUE(admob().HasRewardedAd());
  std::vector<std::string> heard;
  ads().OnRewardVideoCompletedEvent.Add([&] {
    // Records the state at the moment this listener is called. A rate of 180 and needShow=false
    // prove that the controller has already handled the event, and rewards=0 that analytics has
    // not.
    heard.push_back(fmt::format("needShow={} rate={} rewards={}", ads().interstitialAdNeedShow,
                                ads().AdsRate(), rewards.size()));
  });
  GameData.RwdPlacement = AdPlacement::RwdGetWeaponA;
  ads().ShowRewardAd();
  EXPECT_FALSE(ads().shouldGetReward);
  RunFor(11);
  EXPECT_EQ(heard, std::vector<std::string>{"needShow=false rate=180 rewards=0"});
  EXPECT_EQ(rewards, std::vector<std::string>{"admob:RwdGetWeaponA"});
  EXPECT_TRUE(ads().shouldGetReward);
  EXPECT_FALSE(MyRemoveAds::HasVideoRemovedAds()) << "not the remove-ads placement";
}

// Whoever waits on a video (the continue after a death) hears that it is gone either way.
TEST_F(AdsTest, SecondNetworkVideoCompletesOnceAndASkippedOneGrantsNothingButBothClose) {
  for (auto viewer : {sdk::ads::ViewerBehaviour::Completes, sdk::ads::ViewerBehaviour::Skips}) {
    const bool completes = viewer == sdk::ads::ViewerBehaviour::Completes;
    SCOPED_TRACE(completes ? "completes" : "skips");
    rewards.clear();
    auto def = FillingDef();
    // With none of the primary units filling, the only video to show is the second network's.
    NeverFills(def.primary, {kRewardHigh, kRewardMid, kRewardAll});
    def.secondary.units["rewardedVideo"].viewer = {viewer};
    StartServices(def);
    // The primary walk and the second network's load take between five and six seconds with these
    // failures.
    RunFor(6);
    ASSERT_TRUE(kestrin().hasRewardAdLoaded);
    std::vector<std::string> heard;
    ads().OnRewardVideoCompletedEvent.Add([&] { heard.emplace_back("completed"); });
    ads().OnRewardVideoClosedEvent.Add([&] { heard.emplace_back("closed"); });
    GameData.RwdPlacement = AdPlacement::RwdContinueGame;
    ads().ShowRewardAd();
    RunFor(12);
    const std::vector<std::string> expected =
        completes ? std::vector<std::string>{"completed", "closed"} : std::vector<std::string>{"closed"};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(rewards,
              completes ? std::vector<std::string>{"kestrin:RwdContinueGame"} : std::vector<std::string>{});
    // The completion asks the primary network again (its exhausted cycle counts the attempt).
    EXPECT_EQ(admob().requestRewardAdTime, completes ? 4 : 3);
    // The completed video adds the usual 60, while a skip on the second network leaves the rate at
    // 120 and does not take off 15.
    EXPECT_EQ(ads().AdsRate(), completes ? 180 : 120);
    // Drops the stored rate, so the next round starts from 120 again. This also removes the two
    // test server addresses, which are therefore put back.
    engine::Settings::DeleteAll();
    engine::Settings::SetString(ServiceSettings::kTimeServerURL, timeServer.Url("/time"));
    engine::Settings::SetString(ServiceSettings::kReachabilityURL, timeServer.Url("/"));
  }
}

}  // namespace
}  // namespace game::test
