/*
 * Drives the simulated primary network through its whole cycle: initialise, create an object, set
 * its events, load, show, close and destroy. Tick advances the simulation and queues callbacks,
 * and Drain delivers them, so tests that care about the gap call the two separately while the rest
 * use RunFor. The tests also pin down misuse, such as calls from another thread, calls on
 * destroyed objects and objects that outlive the simulation. Those are logged and ignored rather
 * than carried out.
 */
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "sdk/ads/ad_simulation.h"
#include "sim_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <thread>

namespace sdk::ads {
namespace {

// The times are multiples of the 0.25 second frame, so events fall exactly on a frame and can be
// compared without a tolerance. The reward differs from the default of 1 "reward", which shows
// that the configured one is delivered.
AdSimDef TestDef() {
  AdSimDef def;
  def.primary.initDelaySeconds = 1.0;
  def.defaultUnit.loadLatencySeconds = 0.5;
  def.defaultUnit.videoSeconds = 10;
  def.defaultUnit.closeButtonAfterSeconds = 3;
  def.defaultUnit.skipButtonAfterSeconds = 4;
  def.defaultUnit.rewardType = "coins";
  def.defaultUnit.rewardAmount = 5;
  return def;
}

class PrimaryNetworkTest : public SimFixture {
 protected:
  // A simulation whose primary network has finished initialising.
  void Start(AdSimDef def = TestDef()) {
    MakeSim(std::move(def));
    sim->Primary().Initialize([] {});
    // On a new simulation this runs 1 second, which is the initialisation delay in TestDef. A
    // definition with a longer delay would fail the assertion below, and that ends only this
    // function, not the calling test.
    RunFor(*sim, sim->NowSeconds() + 1.0);
    ASSERT_TRUE(sim->Primary().IsInitialized());
  }

  std::unique_ptr<RewardedVideo> LoadedRewarded(const std::string& unit = "reward-unit") {
    auto video = sim->Primary().CreateRewarded(unit);
    video->SetEvents(recorder.Rewarded());
    video->Load();
    RunFor(*sim, 0.5);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The entries are then cleared, so a test sees only what happens from Show
    // onwards.
    EXPECT_TRUE(video->IsLoaded());
    recorder.entries.clear();
    return video;
  }

  std::unique_ptr<Interstitial> LoadedInterstitial(const std::string& unit = "video-unit") {
    auto ad = sim->Primary().CreateInterstitial(unit);
    ad->SetEvents(recorder.Interstitial());
    ad->Load();
    RunFor(*sim, 0.5);
    EXPECT_TRUE(ad->IsLoaded());
    recorder.entries.clear();
    return ad;
  }
};

TEST_F(PrimaryNetworkTest, InitialisationCompletesAfterTheDelayAndOnlyThroughDrainOnTheMainThread) {
  AdSimDef def = TestDef();
  def.primary.initDelaySeconds = 2.0;
  AdSimulation simulation(def);
  int completions = 0;
  bool onMainThread = false;
  const auto mainThread = std::this_thread::get_id();
  simulation.Primary().Initialize([&] {
    ++completions;
    onMainThread = std::this_thread::get_id() == mainThread;
  });

  // Stops one frame short of the 2 second delay: nothing may be queued yet.
  simulation.Tick(1.75);
  EXPECT_EQ(engine::MainThreadQueue::Drain(), 0);
  EXPECT_FALSE(simulation.Primary().IsInitialized());

  simulation.Tick(0.25);
  // The state changes inside Tick, before the callback has run, so code that polls IsInitialized
  // can see it earlier than code that waits for the callback.
  EXPECT_TRUE(simulation.Primary().IsInitialized());
  EXPECT_EQ(completions, 0) << "the callback must wait for the frame loop's Drain";
  EXPECT_EQ(engine::MainThreadQueue::Pending(), 1);
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(onMainThread);

  // Asking again once ready completes at the next frame.
  simulation.Primary().Initialize([&] { ++completions; });
  EXPECT_EQ(completions, 1);
  // A frame of zero length is valid and is enough to deliver the answer, since no delay is left to
  // wait for.
  simulation.Tick(0);
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(completions, 2);
}

TEST_F(PrimaryNetworkTest, LoadResultPerUnitArrivesAfterItsLatency) {
  AdSimDef def = TestDef();
  // Units built in code do not inherit as those in a JSON document do, so the default unit is
  // copied first to keep the TestDef timings.
  def.primary.units["fills-slowly"] = def.defaultUnit;
  def.primary.units["fills-slowly"].loadLatencySeconds = 3;
  def.primary.units["never-fills"] = def.defaultUnit;
  def.primary.units["never-fills"].fillProbability = 0;
  def.primary.units["never-fills"].loadLatencySeconds = 1;
  // Units of the other network do not apply here.
  def.secondary.units["unknown-here"] = def.defaultUnit;
  def.secondary.units["unknown-here"].fillProbability = 0;
  Start(def);

  struct Case {
    const char* unit;
    double latency;
    const char* result;
  };
  for (const Case& c : {Case{"fills-slowly", 3, "loaded"}, Case{"never-fills", 1, "failedToLoad:NoFill"},
                        Case{"unknown-here", 0.5, "loaded"}}) {
    SCOPED_TRACE(c.unit);
    recorder.entries.clear();
    auto ad = sim->Primary().CreateInterstitial(c.unit);
    ad->SetEvents(recorder.Interstitial());
    const double start = sim->NowSeconds();
    ad->Load();
    // Stops one frame before the result is due, so an early answer is caught. For the 3 second
    // unit that is 2.75 seconds with no event, then one more frame that must bring it.
    RunFor(*sim, c.latency - 0.25);
    EXPECT_THAT(recorder.Names(), IsEmpty());
    RunFor(*sim, 0.25);
    EXPECT_THAT(recorder.Names(), ElementsAre(c.result));
    EXPECT_EQ(recorder.entries[0].atSeconds - start, c.latency);
    EXPECT_EQ(ad->IsLoaded(), std::string(c.result) == "loaded");
    EXPECT_TRUE(recorder.allOnMainThread);
  }
}

TEST_F(PrimaryNetworkTest, LoadsThatCannotStartFailWithTheirReason) {
  struct Case {
    const char* name;
    bool enabled;
    bool initialise;
    const char* unit;
    const char* result;
  };
  // The disabled network was asked to initialise and never finishes, yet the reason given is
  // Disabled and not NotInitialized.
  for (const Case& c : {Case{"before initialisation", true, false, "u", "failedToLoad:NotInitialized"},
                        Case{"empty unit", true, true, "", "failedToLoad:InvalidRequest"},
                        Case{"disabled network", false, true, "u", "failedToLoad:Disabled"}}) {
    SCOPED_TRACE(c.name);
    AdSimDef def = TestDef();
    def.primary.enabled = c.enabled;
    AdSimulation simulation(def);
    if (c.initialise) simulation.Primary().Initialize([] {});
    // Zero seconds runs no frame at all, so the first case loads on a network that was never
    // started.
    RunFor(simulation, c.initialise ? 1.0 : 0.0);
    Recorder record;
    auto video = simulation.Primary().CreateRewarded(c.unit);
    video->SetEvents(record.Rewarded());
    video->Load();
    RunFor(simulation, 1.0);
    EXPECT_THAT(record.Names(), ElementsAre(c.result));
    EXPECT_FALSE(video->IsLoaded());
  }
}

TEST_F(PrimaryNetworkTest, DisabledNetworkNeverCompletesInitialisation) {
  AdSimDef def = TestDef();
  def.primary.enabled = false;
  AdSimulation simulation(def);
  bool completed = false;
  simulation.Primary().Initialize([&] { completed = true; });
  // Sixty times the configured delay, so a completion that was merely late would still show up.
  RunFor(simulation, 60);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(simulation.Primary().IsInitialized());
}

TEST_F(PrimaryNetworkTest, ProbableFillFollowsTheSeed) {
  // Each load is answered within its 0.5 seconds before the next begins, so the pattern has one
  // letter per load, 40 in all. Each call builds a new simulation, so the seed is the only thing
  // that differs between patterns.
  auto fills = [](std::uint32_t seed) {
    AdSimDef def = TestDef();
    def.seed = seed;
    def.defaultUnit.fillProbability = 0.5;
    AdSimulation simulation(def);
    simulation.Primary().Initialize([] {});
    RunFor(simulation, 1);
    std::string pattern;
    for (int i = 0; i < 40; ++i) {
      auto ad = simulation.Primary().CreateInterstitial("u");
      ad->SetEvents(
          {.loaded = [&] { pattern += 'F'; }, .failedToLoad = [&](const AdError&) { pattern += '-'; }});
      ad->Load();
      RunFor(simulation, 0.5);
    }
    return pattern;
  };
  const std::string first = fills(7);
  EXPECT_EQ(first, fills(7));
  EXPECT_NE(first, fills(8));
  EXPECT_NE(first.find('F'), std::string::npos);
  EXPECT_NE(first.find('-'), std::string::npos);
}

// The automated viewer plays each configured behaviour; a reward comes only from watching to the end,
// and always before closed.
TEST_F(PrimaryNetworkTest, AutomatedViewerBehaviours) {
  struct Case {
    AdFormat format;
    ViewerBehaviour viewer;
    std::vector<std::string> events;
    double closedAfter;
  };
  // The closing time follows from the TestDef timings: the end of the video at 10, the skip button
  // at 4 for a rewarded video, and the close button at 3 for an interstitial.
  const Case cases[] = {
      {AdFormat::Rewarded, ViewerBehaviour::Completes, {"opening", "reward:coins:5", "closed"}, 10},
      {AdFormat::Rewarded, ViewerBehaviour::Skips, {"opening", "closed"}, 4},
      {AdFormat::Rewarded, ViewerBehaviour::Closes, {"opening", "closed"}, 0},
      {AdFormat::Interstitial, ViewerBehaviour::Completes, {"opening", "closed"}, 10},
      {AdFormat::Interstitial, ViewerBehaviour::Skips, {"opening", "closed"}, 3},
      {AdFormat::Interstitial, ViewerBehaviour::Closes, {"opening", "closed"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", AdFormatName(c.format), ViewerBehaviourName(c.viewer)));
    AdSimDef def = TestDef();
    def.defaultUnit.viewer = {c.viewer};
    Start(def);
    // Both pointers live outside the branch, so the advert's object survives the run; if it were
    // destroyed, its callbacks would be dropped.
    std::unique_ptr<RewardedVideo> video;
    std::unique_ptr<Interstitial> interstitial;
    if (c.format == AdFormat::Rewarded) {
      video = LoadedRewarded();
      video->Show();
    } else {
      interstitial = LoadedInterstitial();
      interstitial->Show();
    }
    const double shownAt = sim->NowSeconds();
    RunFor(*sim, 12);
    EXPECT_EQ(recorder.Names(), c.events);
    // A viewer who closes at once has a time of 0, but the event needs a frame to arrive, so 0.25
    // is the least that can be measured.
    EXPECT_EQ(recorder.TimeOf("closed") - shownAt, std::max(c.closedAfter, 0.25))
        << "closing at once ends in the next frame";
    EXPECT_FALSE(sim->Screen().Showing());
  }
}

TEST_F(PrimaryNetworkTest, SkipWhenTheSkipButtonWouldOnlyAppearAtTheEndStillGrantsNothing) {
  AdSimDef def = TestDef();
  def.defaultUnit.viewer = {ViewerBehaviour::Skips};
  // The button is due at 30 seconds in a 10 second video, so it never appears while the video
  // plays. The viewer must still close the advert, and reaching the end this way must not count as
  // having watched it.
  def.defaultUnit.skipButtonAfterSeconds = 30;
  Start(def);
  auto video = LoadedRewarded();
  video->Show();
  RunFor(*sim, 12);
  EXPECT_THAT(recorder.Names(), ElementsAre("opening", "closed"));
}

TEST_F(PrimaryNetworkTest, ViewerListIsTakenInTurnPerUnit) {
  AdSimDef def = TestDef();
  def.primary.units["cycle"] = def.defaultUnit;
  def.primary.units["cycle"].viewer = {ViewerBehaviour::Completes, ViewerBehaviour::Skips};
  Start(def);
  std::string rewards;
  // The turn belongs to the unit, not to the object, because each pass creates a new object.
  // "cycle" completes, then skips, then starts its list again and completes. "other" uses the
  // default entry and completes without using up a turn of "cycle".
  for (const char* unit : {"cycle", "cycle", "other", "cycle"}) {
    auto video = LoadedRewarded(unit);
    video->Show();
    // One second longer than the video, so the advert is closed before the next pass shows
    // another.
    RunFor(*sim, 11);
    rewards += recorder.TimeOf("reward:coins:5") >= 0 ? 'R' : '-';
  }
  EXPECT_EQ(rewards, "R-RR") << "the other unit keeps its own turn";
}

TEST_F(PrimaryNetworkTest, CallsOffTheMainThreadAreRefused) {
  Start();
  auto ad = sim->Primary().CreateInterstitial("video-unit");
  ad->SetEvents(recorder.Interstitial());
  engine::LogCapture log;
  // Joined at once, so the two threads never use the network at the same time and the error is
  // already logged when it is counted.
  std::thread([&] { ad->Load(); }).join();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Load called off the main thread"), 1);
  RunFor(*sim, 1);
  EXPECT_THAT(recorder.Names(), IsEmpty());
  // The refused call must leave the object unchanged, so the same load works from the main thread.
  ad->Load();
  RunFor(*sim, 1);
  EXPECT_THAT(recorder.Names(), ElementsAre("loaded"));
}

TEST_F(PrimaryNetworkTest, ConfigurationIsKeptAndTheInspectorClosesWithAnError) {
  Start();
  PrimaryConfig config;
  config.pauseAppWhileShowing = true;
  config.testDeviceIds = {"SIMULATOR"};
  config.requestKeywords = {"game"};
  sim->Primary().Configure(config);
  EXPECT_TRUE(sim->Primary().Config().pauseAppWhileShowing);
  EXPECT_EQ(sim->Primary().Config().requestKeywords, std::vector<std::string>{"game"});

  std::optional<AdError> closedWith;
  int closes = 0;
  // The callback gets an optional error, where an empty one would mean a normal close. It runs at
  // the next frame and not inside the call, which the first check of the counter confirms.
  sim->Primary().OpenInspector([&](std::optional<AdError> error) {
    ++closes;
    closedWith = std::move(error);
  });
  EXPECT_EQ(closes, 0);
  RunFor(*sim, 0.25);
  EXPECT_EQ(closes, 1);
  ASSERT_TRUE(closedWith.has_value());
  EXPECT_FALSE(closedWith->message.empty());
}

TEST_F(PrimaryNetworkTest, ShowFailures) {
  Start();
  // Not loaded yet.
  auto early = sim->Primary().CreateInterstitial("video-unit");
  early->SetEvents(recorder.Interstitial());
  early->Show();
  RunFor(*sim, 0.25);
  EXPECT_THAT(recorder.Names(), ElementsAre("failedToShow:NotReady"));
  EXPECT_FALSE(sim->Screen().Showing());

  // While another advert is on screen: the second one stays loaded for later.
  auto video = LoadedRewarded();
  auto interstitial = LoadedInterstitial();
  video->Show();
  interstitial->Show();
  RunFor(*sim, 0.25);
  // The rejected advert keeps its load, while the one on screen has used its load up; that is why
  // the two IsLoaded checks differ.
  EXPECT_THAT(recorder.Names(), ElementsAre("opening", "failedToShow:AnotherAdShowing"));
  EXPECT_TRUE(interstitial->IsLoaded());
  EXPECT_FALSE(video->IsLoaded());

  // A second show of the same object.
  RunFor(*sim, 10);
  recorder.entries.clear();
  video->Show();
  RunFor(*sim, 0.25);
  EXPECT_THAT(recorder.Names(), ElementsAre("failedToShow:NotReady"));
}

TEST_F(PrimaryNetworkTest, DestroyedObjectsDropTheirPendingCallbacks) {
  Start();
  struct Case {
    const char* name;
    double secondsBeforeDestroy;  // 0.5: the result is already posted to the queue, not yet drained
    bool byDestructor;
  };
  for (const Case& c : {Case{"while loading", 0.25, false}, Case{"result queued", 0.5, false},
                        Case{"result queued, destructor", 0.5, true}}) {
    SCOPED_TRACE(c.name);
    recorder.entries.clear();
    auto ad = sim->Primary().CreateInterstitial("video-unit");
    ad->SetEvents(recorder.Interstitial());
    ad->Load();
    // Ticks without draining, so a finished result stays in the queue. After one frame the load is
    // still running and nothing is pending; after two the 0.5 second latency is over and one
    // callback waits.
    for (double t = 0; t < c.secondsBeforeDestroy; t += 0.25) sim->Tick(0.25);
    EXPECT_EQ(engine::MainThreadQueue::Pending(), c.secondsBeforeDestroy >= 0.5 ? 1 : 0);
    if (c.byDestructor) {
      ad.reset();
    } else {
      ad->Destroy();
      ad->Load();  // logged and ignored
    }
    // Drains the queue as well, so that the next case starts with nothing pending and its count is
    // right.
    RunFor(*sim, 1);
    EXPECT_THAT(recorder.Names(), IsEmpty());
  }

  // Destroyed while on screen: the advert plays out and its callbacks are dropped.
  recorder.entries.clear();
  auto video = LoadedRewarded();
  video->Show();
  // No frame has run since Show, so even "opening" is still queued and must be dropped with the
  // rest.
  video.reset();
  EXPECT_TRUE(sim->Screen().Showing());
  RunFor(*sim, 12);
  EXPECT_THAT(recorder.Names(), IsEmpty());
  EXPECT_FALSE(sim->Screen().Showing());
}

TEST_F(PrimaryNetworkTest, CallbackMayReplaceItsOwnObject) {
  Start();
  std::unique_ptr<RewardedVideo> video = LoadedRewarded();
  int closes = 0;
  RewardedEvents events = recorder.Rewarded();
  // Replaces the recorder's handler, so "closed" does not appear in the expected list and is
  // counted by hand.
  events.closed = [&] {
    ++closes;
    // The lines that follow still use what this lambda captured, so the running callback has to
    // stay valid after its object is gone.
    video = sim->Primary().CreateRewarded("reward-unit");  // destroys the object whose callback runs
    video->SetEvents(recorder.Rewarded());
    video->Load();
  };
  video->SetEvents(std::move(events));
  video->Show();
  // The video closes at 10 seconds and the replacement needs 0.5 more to load, so 11 seconds
  // include its "loaded".
  RunFor(*sim, 11);
  EXPECT_EQ(closes, 1);
  EXPECT_THAT(recorder.Names(), ElementsAre("opening", "reward:coins:5", "loaded"));
}

TEST_F(PrimaryNetworkTest, ObjectsOutlivingTheSimulationOnlyLog) {
  Start();
  auto ad = sim->Primary().CreateInterstitial("video-unit");
  auto banner = sim->Primary().CreateBanner("banner-unit", BannerSize::Standard(), BannerPosition::Top);
  // From here on the objects have no simulation behind them, and neither their calls nor their
  // destructors may reach for it.
  sim.reset();
  engine::LogCapture log;
  ad->Load();
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());
  banner->Hide();
  // Load, Show and Hide each warn; IsLoaded just answers false.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "outlived the simulation"), 3);
  ad.reset();
  banner.reset();
}

TEST_F(PrimaryNetworkTest, BadFrameTimeIsLoggedAndIgnored) {
  Start();
  const double before = sim->NowSeconds();
  engine::LogCapture log;
  for (double bad :
       {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    sim->Tick(bad);
  }
  // Had the NaN or the infinity been added, the clock could never return to a usable value, so the
  // comparison is exact.
  EXPECT_EQ(sim->NowSeconds(), before);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "frame time"), 3);
}

}  // namespace
}  // namespace sdk::ads
