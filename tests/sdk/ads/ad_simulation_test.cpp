/*
 * Runs one scripted session twice with the same seed and requires identical events at identical
 * times. The loop ticks, drains, and then acts on flags that the callbacks set during the drain,
 * so objects are replaced outside their own callbacks. Final counts make sure the session was
 * varied enough for the comparison to mean something.
 */
#include "sdk/ads/ad_simulation.h"
#include "ad_recorder.h"
#include "engine/core/main_thread.h"

#include <gtest/gtest.h>

namespace sdk::ads {
namespace {

using testing::Recorder;

// A scripted session in the way the adapters drive the networks: keep one primary rewarded video and
// one secondary interstitial loaded, show each as soon as it is ready, replace it after it closes.
std::vector<Recorder::Entry> ScriptedSession(std::uint32_t seed) {
  AdSimDef def;
  def.seed = seed;
  def.defaultUnit.fillProbability = 0.6;
  def.defaultUnit.loadLatencySeconds = 0.75;
  def.defaultUnit.videoSeconds = 6;
  def.defaultUnit.viewer = {ViewerBehaviour::Completes, ViewerBehaviour::Skips, ViewerBehaviour::Closes};
  AdSimulation sim(def);
  Recorder record;
  record.sim = &sim;
  auto listener = record.Listener();

  // Declared after the simulation and the recorder, so it is destroyed before both.
  std::unique_ptr<RewardedVideo> video;
  bool wantVideo = true;
  auto requestVideo = [&] {
    video = sim.Primary().CreateRewarded("reward-unit");
    RewardedEvents events = record.Rewarded();
    events.failedToLoad = [&](const AdError&) {
      record.Add("video failed");
      wantVideo = true;
    };
    events.closed = [&] {
      record.Add("video closed");
      wantVideo = true;
    };
    video->SetEvents(std::move(events));
    video->Load();
  };
  bool secondaryLoaded = false;
  // Replaces the recorder's own handler, so it has to record the event itself as well as set the
  // flag.
  listener->loaded = [&](const std::string& p) {
    record.Add("loaded:" + p);
    secondaryLoaded = true;
  };

  sim.Primary().Initialize([&] { record.Add("primary ready"); });
  sim.Secondary().Initialize("1234567", false, listener);
  // 5400 frames of 1/60 second make 90 simulated seconds.
  for (int frame = 0; frame < 60 * 90; ++frame) {
    sim.Tick(1.0 / 60);
    engine::MainThreadQueue::Drain();
    // Loads requested before initialisation would only fail, so nothing is asked for until both
    // networks are ready.
    if (!sim.Primary().IsInitialized() || !sim.Secondary().IsInitialized()) continue;
    if (wantVideo) {
      wantVideo = false;
      requestVideo();
    }
    // One advert at a time: a Show now would fail because another is on screen.
    if (sim.Screen().Showing()) continue;
    if (video && video->IsLoaded()) {
      video->Show();
    } else if (secondaryLoaded) {
      // Cleared before showing, so the next interstitial has to be loaded afresh.
      secondaryLoaded = false;
      sim.Secondary().Show("video", listener);
    } else if (frame % 120 == 0) {
      // Asks at most once every 120 frames, or 2 seconds. The 0.75 second latency lets each answer
      // arrive before the next request, and a failed load is retried the same way.
      sim.Secondary().Load("video", AdFormat::Interstitial, listener);
    }
  }
  return record.entries;
}

TEST(AdSimulation, SameSeedSameSession) {
  // The queue is shared by the whole process, so callbacks left by an earlier test are flushed
  // first.
  engine::MainThreadQueue::Drain();
  const auto first = ScriptedSession(11);
  const auto second = ScriptedSession(11);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].what, second[i].what) << i;
    EXPECT_EQ(first[i].atSeconds, second[i].atSeconds) << i;
  }
  // The session exercised both networks, fills and failures, rewards and skips.
  auto count = [&](const std::string& what) {
    return std::count_if(first.begin(), first.end(), [&](const auto& e) { return e.what == what; });
  };
  EXPECT_GT(count("reward:reward:1"), 0);
  EXPECT_GT(count("video failed"), 0);
  EXPECT_GT(count("closed:video:Completed") + count("closed:video:Skipped"), 0);
  EXPECT_GT(count("loadFailed:video:NoFill"), 0);
  EXPECT_GT(count("video closed"), count("reward:reward:1")) << "skipped and closed videos grant nothing";
}

}  // namespace
}  // namespace sdk::ads
