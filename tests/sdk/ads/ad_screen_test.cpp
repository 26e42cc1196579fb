/*
 * Checks what the simulated ad screen shows and how an advert leaves it: the advert's clock, its
 * skip and close buttons, the reward and the banner strips. Screen state changes within the call
 * that causes it, while events reach the recorder only after a frame has been ticked and drained.
 * That is why a press is followed by a short RunFor before the event list is compared.
 * SetPersonDriving decides whether the test's own presses or the automated viewer end an advert.
 */
#include "engine/core/main_thread.h"
#include "sdk/ads/ad_simulation.h"
#include "sim_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sdk::ads {
namespace {

// The timings are multiples of the 0.25 second frame that RunFor uses, so a button's first moment
// falls exactly on a frame. In the 10 second video an interstitial can be closed from 3 seconds
// and a rewarded video skipped from 4.
class AdScreenTest : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    AdSimDef def;
    def.defaultUnit.loadLatencySeconds = 0.5;
    def.defaultUnit.videoSeconds = 10;
    def.defaultUnit.closeButtonAfterSeconds = 3;
    def.defaultUnit.skipButtonAfterSeconds = 4;
    MakeSim(std::move(def));
    sim->Primary().Initialize([] {});
    // The default initialisation delay is 1 second, so these four frames complete it; a Load made
    // earlier would fail as NotInitialized.
    RunFor(*sim, 1.0);
  }

  // The caller must keep the returned object, because destroying it drops its callbacks. Two
  // frames cover the 0.5 second load. No frame runs after Show, so "opening" is still queued on
  // return.
  std::unique_ptr<RewardedVideo> ShowRewarded() {
    auto video = sim->Primary().CreateRewarded("reward-unit");
    video->SetEvents(recorder.Rewarded());
    video->Load();
    RunFor(*sim, 0.5);
    video->Show();
    return video;
  }

  std::unique_ptr<Interstitial> ShowInterstitial() {
    auto ad = sim->Primary().CreateInterstitial("video-unit");
    ad->SetEvents(recorder.Interstitial());
    ad->Load();
    RunFor(*sim, 0.5);
    ad->Show();
    return ad;
  }

  AdScreen& Screen() { return sim->Screen(); }
};

TEST_F(AdScreenTest, RewardedVideoWhilePlayingAndAfter) {
  Screen().SetPersonDriving(true);
  auto video = ShowRewarded();
  ASSERT_TRUE(Screen().Showing()) << "on screen from the Show call";

  struct Moment {
    double at;
    bool skip;
    bool close;
    bool ended;
  };
  double last = 0;
  // The moments are absolute times, so each pass runs only the difference: 2, 2, 5.75, 0.25 and 20
  // seconds. At 30 the elapsed time stays at 10 and the remaining time at 0. The skip button gives
  // way to the close button once the video has ended.
  for (const Moment& m :
       {Moment{2, false, false, false}, Moment{4, true, false, false}, Moment{9.75, true, false, false},
        Moment{10, false, true, true}, Moment{30, false, true, true}}) {
    SCOPED_TRACE(m.at);
    RunFor(*sim, m.at - last);
    last = m.at;
    ASSERT_TRUE(Screen().Showing()) << "a person closes it; nothing else does";
    const FullScreenAd& ad = Screen().Current();
    EXPECT_EQ(ad.network, NetworkId::Primary);
    EXPECT_EQ(ad.format, AdFormat::Rewarded);
    EXPECT_EQ(ad.adUnit, "reward-unit");
    EXPECT_EQ(ad.elapsedSeconds, std::min(m.at, 10.0));
    EXPECT_EQ(ad.remainingSeconds, 10.0 - std::min(m.at, 10.0));
    EXPECT_EQ(ad.skipButtonShown, m.skip);
    EXPECT_EQ(ad.closeButtonShown, m.close);
    EXPECT_EQ(ad.ended, m.ended);
    EXPECT_EQ(ad.rewardEarned, m.ended);
  }
  EXPECT_THAT(recorder.Names(), ElementsAre("loaded", "opening", "reward:reward:1"));

  EXPECT_TRUE(Screen().PressClose());
  EXPECT_FALSE(Screen().Showing());
  EXPECT_FALSE(Screen().PressClose()) << "nothing left to close";
  RunFor(*sim, 0.25);
  EXPECT_THAT(recorder.Names(), ElementsAre("loaded", "opening", "reward:reward:1", "closed"));
}

TEST_F(AdScreenTest, PersonPressingCloseOrSkip) {
  Screen().SetPersonDriving(true);
  struct Case {
    AdFormat format;
    double pressAt;
    bool closes;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {AdFormat::Interstitial, 2.75, false, {"opening"}},
      {AdFormat::Interstitial, 3, true, {"opening", "closed"}},
      {AdFormat::Rewarded, 3.75, false, {"opening"}},
      {AdFormat::Rewarded, 4, true, {"opening", "closed"}},  // skipped: no reward
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} at {}", AdFormatName(c.format), c.pressAt));
    std::unique_ptr<RewardedVideo> video;
    std::unique_ptr<Interstitial> interstitial;
    if (c.format == AdFormat::Rewarded) {
      video = ShowRewarded();
    } else {
      interstitial = ShowInterstitial();
    }
    // Only "loaded" has been delivered by now; "opening" is still queued, which is why each
    // expected list starts with it.
    recorder.entries.clear();
    RunFor(*sim, c.pressAt);
    EXPECT_EQ(Screen().PressClose(), c.closes);
    EXPECT_EQ(Screen().Showing(), !c.closes);
    RunFor(*sim, 0.25);
    EXPECT_EQ(recorder.Names(), c.events);
    // A refused press leaves the advert up. It has to be finished and closed here, or the next
    // case's Show would fail because another advert is showing.
    if (Screen().Showing()) {
      Screen().WatchToEnd();
      Screen().PressClose();
      RunFor(*sim, 0.25);
    }
  }
}

TEST_F(AdScreenTest, WatchToEndGrantsTheRewardAndWaitsForClose) {
  Screen().SetPersonDriving(true);
  auto video = ShowRewarded();
  RunFor(*sim, 1);
  // Jumps from 1 second straight to the end of the video and earns the reward there. The second
  // call returns false because no video is left to watch.
  EXPECT_TRUE(Screen().WatchToEnd());
  EXPECT_FALSE(Screen().WatchToEnd()) << "already at the end";
  EXPECT_TRUE(Screen().Current().ended);
  EXPECT_EQ(Screen().Current().remainingSeconds, 0);
  RunFor(*sim, 0.25);
  EXPECT_THAT(recorder.Names(), ElementsAre("loaded", "opening", "reward:reward:1"));
  EXPECT_TRUE(Screen().Showing());
  // The video's own end still comes later; it must not grant a second reward.
  RunFor(*sim, 12);
  EXPECT_TRUE(Screen().PressClose());
  RunFor(*sim, 0.25);
  EXPECT_THAT(recorder.Names(), ElementsAre("loaded", "opening", "reward:reward:1", "closed"));
}

TEST_F(AdScreenTest, AutomatedViewerWaitsWhileAPersonDrives) {
  auto ad = ShowInterstitial();
  Screen().SetPersonDriving(true);
  // Twice the length of the video, so an automated viewer still in charge would have closed the
  // advert long before.
  RunFor(*sim, 20);
  EXPECT_TRUE(Screen().Showing());
  EXPECT_THAT(recorder.Names(), ElementsAre("loaded", "opening"));
  // Handed back after the end: the automated viewer closes it at the next frame.
  Screen().SetPersonDriving(false);
  RunFor(*sim, 0.25);
  EXPECT_FALSE(Screen().Showing());
  EXPECT_THAT(recorder.Names(), ElementsAre("loaded", "opening", "closed"));

  recorder.entries.clear();
  auto next = ShowInterstitial();
  RunFor(*sim, 10);
  EXPECT_THAT(recorder.Names(), ElementsAre("loaded", "opening", "closed"));
}

TEST_F(AdScreenTest, BannerStripsFollowLoadShowHideAndDestroy) {
  auto banner = sim->Primary().CreateBanner("banner-unit", BannerSize::FullWidth(60), BannerPosition::Bottom);
  banner->SetEvents(recorder.Banner());
  banner->Load();
  EXPECT_THAT(Screen().Banners(), IsEmpty()) << "not before it loads";
  RunFor(*sim, 0.5);
  EXPECT_THAT(recorder.Names(), ElementsAre("loaded"));
  ASSERT_EQ(Screen().Banners().size(), 1u);
  const BannerStrip& strip = Screen().Banners()[0];
  EXPECT_EQ(strip.adUnit, "banner-unit");
  EXPECT_EQ(strip.position, BannerPosition::Bottom);
  EXPECT_TRUE(strip.size.fullWidth);
  EXPECT_EQ(strip.size.heightDp, 60);

  banner->Hide();
  EXPECT_THAT(Screen().Banners(), IsEmpty());
  banner->Show();
  EXPECT_EQ(Screen().Banners().size(), 1u);

  // A press on a strip reports both "opening" and "closed" by the next frame. Index 1 is past the
  // single strip, so that press is refused.
  EXPECT_TRUE(Screen().PressBanner(0));
  EXPECT_FALSE(Screen().PressBanner(1));
  RunFor(*sim, 0.25);
  EXPECT_THAT(recorder.Names(), ElementsAre("loaded", "opening", "closed"));

  // Hidden before it loads: it loads hidden (the adapter hides a banner nobody wants any more).
  auto hidden = sim->Primary().CreateBanner("top-unit", BannerSize::Standard(), BannerPosition::Top);
  hidden->Load();
  hidden->Hide();
  RunFor(*sim, 0.5);
  EXPECT_EQ(Screen().Banners().size(), 1u);
  hidden->Show();
  ASSERT_EQ(Screen().Banners().size(), 2u);
  EXPECT_EQ(Screen().Banners()[1].position, BannerPosition::Top);

  // Destroy and the destructor must both take the strip off at once, without waiting for a frame.
  banner->Destroy();
  hidden.reset();
  EXPECT_THAT(Screen().Banners(), IsEmpty());
}

TEST_F(AdScreenTest, FailedBannerIsNotDrawn) {
  AdSimDef def;
  // With a fill probability of 0 the load has to fail, and the later Show must not draw a banner
  // that has no advert. A separate simulation is used because the fixture's units do fill.
  def.defaultUnit.fillProbability = 0;
  AdSimulation simulation(def);
  simulation.Primary().Initialize([] {});
  RunFor(simulation, 1);
  Recorder record;
  auto banner =
      simulation.Primary().CreateBanner("banner-unit", BannerSize::Standard(), BannerPosition::Bottom);
  banner->SetEvents(record.Banner());
  banner->Load();
  banner->Show();
  RunFor(simulation, 1);
  EXPECT_THAT(record.Names(), ElementsAre("failedToLoad:NoFill"));
  EXPECT_THAT(simulation.Screen().Banners(), IsEmpty());
}

}  // namespace
}  // namespace sdk::ads
