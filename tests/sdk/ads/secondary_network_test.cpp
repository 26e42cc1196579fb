/*
 * Drives the simulated secondary ad network through initialising, loading and showing, and
 * compares the ordered event names left in a recorder with an expected list. Start builds a
 * simulation and a listener and waits out initialisation; Load then waits out one load. Simulated
 * time moves with Tick and RunFor, and results reach the listener through the main-thread queue,
 * so a test can stop between two moments and check what has arrived. The recorder is cleared
 * between phases, so that each list covers one phase.
 */
#include "engine/core/main_thread.h"
#include "sdk/ads/ad_simulation.h"
#include "sim_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sdk::ads {
namespace {

AdSimDef TestDef() {
  AdSimDef def;
  def.secondary.initDelaySeconds = 0.5;
  def.defaultUnit.loadLatencySeconds = 1;
  def.defaultUnit.videoSeconds = 8;
  def.defaultUnit.skipButtonAfterSeconds = 2;
  def.defaultUnit.closeButtonAfterSeconds = 2;
  // Copied after the default timings are set, so this unit differs only in its zero fill chance: a
  // load takes the same 1 second and then ends in NoFill.
  def.secondary.units["empty"] = def.defaultUnit;
  def.secondary.units["empty"].fillProbability = 0;
  return def;
}

class SecondaryNetworkTest : public SimFixture {
 protected:
  // Each call replaces the simulation, so a test can start over for every case. The run below
  // equals the 0.5-second delay from TestDef; a definition with a longer delay would fail the
  // assertion.
  void Start(AdSimDef def = TestDef()) {
    MakeSim(std::move(def));
    listener = recorder.Listener();
    sim->Secondary().Initialize("1234567", false, listener);
    RunFor(*sim, 0.5);
    ASSERT_THAT(recorder.Names(), ElementsAre("initialized"));
    recorder.entries.clear();
  }

  // Waits exactly the 1-second latency from TestDef and doesn't check the outcome. The result
  // stays in the recorder, so clear it before comparing a later list.
  void Load(const std::string& placement, AdFormat format) {
    sim->Secondary().Load(placement, format, listener);
    RunFor(*sim, 1);
  }

  // Must stay set for as long as a test expects events: the network doesn't keep the listener
  // alive, and a callback whose listener is gone is dropped.
  std::shared_ptr<SecondaryListener> listener;
};

TEST_F(SecondaryNetworkTest, InitialisationOutcomes) {
  struct Case {
    const char* name;
    bool enabled;
    const char* gameId;
    const char* result;
  };
  for (const Case& c : {Case{"ok", true, "1234567", "initialized"},
                        Case{"no game id", true, "", "initFailed:InvalidArgument"},
                        Case{"disabled", false, "1234567", "initFailed:Disabled"}}) {
    SCOPED_TRACE(c.name);
    AdSimDef def = TestDef();
    def.secondary.enabled = c.enabled;
    AdSimulation simulation(def);
    Recorder record;
    auto l = record.Listener();
    simulation.Secondary().Initialize(c.gameId, true, l);
    // 0.25 seconds is short of the 0.5-second delay, so even the good case isn't initialised yet.
    // The run that follows brings the total to 0.75 seconds, past the delay.
    simulation.Tick(0.25);
    EXPECT_FALSE(simulation.Secondary().IsInitialized());
    RunFor(simulation, 0.5);
    EXPECT_THAT(record.Names(), ElementsAre(c.result));
    EXPECT_TRUE(record.allOnMainThread);
    EXPECT_EQ(simulation.Secondary().IsInitialized(), std::string(c.result) == "initialized");
  }
}

TEST_F(SecondaryNetworkTest, LoadOutcomes) {
  struct Case {
    const char* placement;
    AdFormat format;
    const char* result;
  };
  Start();
  for (const Case& c : {Case{"video", AdFormat::Interstitial, "loaded:video"},
                        Case{"rewardedVideo", AdFormat::Rewarded, "loaded:rewardedVideo"},
                        Case{"empty", AdFormat::Rewarded, "loadFailed:empty:NoFill"},
                        Case{"", AdFormat::Interstitial, "loadFailed::InvalidArgument"},
                        Case{"banner", AdFormat::Banner, "loadFailed:banner:InvalidArgument"}}) {
    SCOPED_TRACE(c.placement);
    recorder.entries.clear();
    sim->Secondary().Load(c.placement, c.format, listener);
    // Stops at 0.75 of the 1-second latency. A real load, NoFill included, must still be silent
    // here, while a bad argument has already been answered without waiting. The further 0.25
    // seconds completes the load.
    RunFor(*sim, 0.75);
    const bool answeredAtOnce = std::string(c.result).find("InvalidArgument") != std::string::npos;
    EXPECT_EQ(recorder.entries.size(), answeredAtOnce ? 1u : 0u);
    RunFor(*sim, 0.25);
    EXPECT_THAT(recorder.Names(), ElementsAre(c.result));
  }

  // Before initialisation.
  AdSimulation fresh(TestDef());
  Recorder record;
  auto l = record.Listener();
  // This simulation never had Initialize called, so the load is refused whatever its placement.
  fresh.Secondary().Load("video", AdFormat::Interstitial, l);
  RunFor(fresh, 1);
  EXPECT_THAT(record.Names(), ElementsAre("loadFailed:video:NotInitialized"));
}

TEST_F(SecondaryNetworkTest, ShowsPerViewerBehaviour) {
  struct Case {
    AdFormat format;
    ViewerBehaviour viewer;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {AdFormat::Rewarded, ViewerBehaviour::Completes, {"displayed:p", "reward:p", "closed:p:Completed"}},
      {AdFormat::Rewarded, ViewerBehaviour::Skips, {"displayed:p", "closed:p:Skipped"}},
      {AdFormat::Rewarded, ViewerBehaviour::Closes, {"displayed:p", "closed:p:Skipped"}},
      {AdFormat::Interstitial, ViewerBehaviour::Completes, {"displayed:p", "closed:p:Completed"}},
      {AdFormat::Interstitial, ViewerBehaviour::Skips, {"displayed:p", "closed:p:Skipped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", AdFormatName(c.format), ViewerBehaviourName(c.viewer)));
    AdSimDef def = TestDef();
    // Set on the default unit, which serves "p" because that placement has no entry of its own in
    // the units.
    def.defaultUnit.viewer = {c.viewer};
    Start(def);
    Load("p", c.format);
    recorder.entries.clear();
    sim->Secondary().Show("p", listener);
    // Checked before time advances: Show puts the advert on screen within the call itself.
    ASSERT_TRUE(sim->Screen().Showing());
    EXPECT_EQ(sim->Screen().Current().network, NetworkId::Secondary);
    EXPECT_EQ(sim->Screen().Current().format, c.format);
    EXPECT_EQ(sim->Screen().Current().adUnit, "p");
    // Ten seconds outlasts the 8-second video, so the advert has closed by itself whichever viewer
    // is at work.
    RunFor(*sim, 10);
    EXPECT_EQ(recorder.Names(), c.events);
    EXPECT_FALSE(sim->Screen().Showing());
  }
}

TEST_F(SecondaryNetworkTest, ShowFailures) {
  Start();
  sim->Secondary().Show("never-loaded", listener);
  RunFor(*sim, 0.25);
  EXPECT_THAT(recorder.Names(), ElementsAre("showFailed:never-loaded:NotReady"));

  // A shown placement needs a new load; another advert on screen blocks a show.
  Load("video", AdFormat::Interstitial);
  Load("rewardedVideo", AdFormat::Rewarded);
  recorder.entries.clear();
  sim->Secondary().Show("video", listener);
  // No time passes between the two shows, so the first advert is still up and this one is refused.
  sim->Secondary().Show("rewardedVideo", listener);
  RunFor(*sim, 10);
  sim->Secondary().Show("video", listener);
  RunFor(*sim, 0.25);
  EXPECT_THAT(recorder.Names(), ElementsAre("displayed:video", "showFailed:rewardedVideo:AlreadyShowing",
                                            "closed:video:Completed", "showFailed:video:NotReady"));
  recorder.entries.clear();
  // Works without another load: the earlier refusal with AlreadyShowing didn't use up the loaded
  // advert.
  sim->Secondary().Show("rewardedVideo", listener);
  RunFor(*sim, 10);
  EXPECT_THAT(recorder.Names(), ElementsAre("displayed:rewardedVideo", "reward:rewardedVideo",
                                            "closed:rewardedVideo:Completed"));
}

TEST_F(SecondaryNetworkTest, ListenerReleasedBeforeItsCallbackHearsNothing) {
  Start();
  sim->Secondary().Load("video", AdFormat::Interstitial, listener);
  // Tick is used instead of RunFor because it leaves the result waiting in the queue, which gives
  // the test a gap in which to drop the listener.
  sim->Tick(1);  // the result is queued for the main thread
  EXPECT_EQ(engine::MainThreadQueue::Pending(), 1);
  listener.reset();
  engine::MainThreadQueue::Drain();
  EXPECT_THAT(recorder.Names(), IsEmpty());
}

TEST_F(SecondaryNetworkTest, PersonSkippingARewardedVideoGetsNoReward) {
  Start();
  Load("rewardedVideo", AdFormat::Rewarded);
  recorder.entries.clear();
  // Set before the show, so that the advert waits for PressClose instead of following the scripted
  // viewer.
  sim->Screen().SetPersonDriving(true);
  sim->Secondary().Show("rewardedVideo", listener);
  RunFor(*sim, 1);
  EXPECT_FALSE(sim->Screen().PressClose()) << "no skip button yet";
  // Brings the total to 2 seconds, the moment set by skipButtonAfterSeconds; the press after 1
  // second was refused.
  RunFor(*sim, 1);
  EXPECT_TRUE(sim->Screen().Current().skipButtonShown);
  EXPECT_TRUE(sim->Screen().PressClose());
  // Long enough for the whole video, so a reward wrongly given after the skip would show up in the
  // list.
  RunFor(*sim, 10);
  EXPECT_THAT(recorder.Names(), ElementsAre("displayed:rewardedVideo", "closed:rewardedVideo:Skipped"));
}

// The full-screen advert is shared: one network's advert blocks the other's.
TEST_F(SecondaryNetworkTest, OneAdvertOnScreenAcrossBothNetworks) {
  Start();
  sim->Primary().Initialize([] {});
  Load("video", AdFormat::Interstitial);
  // A separate recorder keeps the two networks' events apart, so the list below holds the primary
  // network's alone.
  Recorder primaryRecorder;
  auto video = sim->Primary().CreateRewarded("unit");
  video->SetEvents(primaryRecorder.Rewarded());
  video->Load();
  RunFor(*sim, 1);
  sim->Secondary().Show("video", listener);
  video->Show();
  RunFor(*sim, 0.25);
  EXPECT_THAT(primaryRecorder.Names(), ElementsAre("loaded", "failedToShow:AnotherAdShowing"));
  // The refused show must leave the advert already on screen in place.
  EXPECT_EQ(sim->Screen().Current().network, NetworkId::Secondary);
}

}  // namespace
}  // namespace sdk::ads
