/*
 * Checks the networks that stand in when there are no adverts: they initialise, refuse every load
 * and show, and still answer through the main-thread queue like the simulated ones. Calls are made
 * first and the queue is drained once, so the recorded order is the order of the calls.
 */
#include "sdk/ads/null_networks.h"
#include "ad_recorder.h"
#include "engine/core/main_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sdk::ads {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Recorder;

TEST(NullNetworks, InitialiseButNeverFillAndAnswerOnlyThroughDrain) {
  engine::MainThreadQueue::Drain();
  Recorder record;
  NullPrimaryNetwork primary;
  NullSecondaryNetwork secondary;
  bool initialised = false;
  primary.Initialize([&] { initialised = true; });
  auto listener = record.Listener();
  secondary.Initialize("1234567", false, listener);

  auto banner = primary.CreateBanner("b", BannerSize::Standard(), BannerPosition::Bottom);
  banner->SetEvents(record.Banner());
  banner->Load();
  // Adds no event of its own: the banner's only answer is the failed load.
  banner->Show();
  auto video = primary.CreateRewarded("r");
  video->SetEvents(record.Rewarded());
  video->Load();
  video->Show();
  secondary.Load("rewardedVideo", AdFormat::Rewarded, listener);
  secondary.Show("rewardedVideo", listener);

  // Nothing may be reported from inside the calls themselves; every answer waits for the Drain
  // below.
  EXPECT_FALSE(initialised);
  EXPECT_THAT(record.Names(), IsEmpty());
  engine::MainThreadQueue::Drain();
  EXPECT_TRUE(initialised);
  EXPECT_TRUE(primary.IsInitialized());
  EXPECT_FALSE(video->IsLoaded());
  EXPECT_THAT(record.Names(), ElementsAre("initialized", "failedToLoad:NoFill", "failedToLoad:NoFill",
                                          "failedToShow:NotReady", "loadFailed:rewardedVideo:NoFill",
                                          "showFailed:rewardedVideo:NotReady"));
}

TEST(NullNetworks, DestroyedObjectDropsItsQueuedCallbacks) {
  engine::MainThreadQueue::Drain();
  Recorder record;
  NullPrimaryNetwork primary;
  auto ad = primary.CreateInterstitial("i");
  ad->SetEvents(record.Interstitial());
  ad->Load();
  ad.reset();
  // The queued task is still taken out and counted, but it finds its object gone and reports
  // nothing.
  EXPECT_EQ(engine::MainThreadQueue::Drain(), 1);
  EXPECT_THAT(record.Names(), IsEmpty());
}

}  // namespace
}  // namespace sdk::ads
