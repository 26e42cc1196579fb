/*
 * Takes the primary network's adverts through their life: configure, initialise, load, show and
 * load again. Network callbacks raise the adapter's events, and its handlers, subscribed in
 * OnCreate, update the loaded flags and attempt counters and inform Ads. Until hasInitAdmobAds is
 * set, banner and rewarded requests return at once. Each format has its own attempt counter, which
 * picks the price layer and goes back to 0 on a successful load. Rewarded and interstitial loads
 * that finally fail are handed to MyKestrinAds on the same object.
 */
#include "game/services/my_admob_ads.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/services/ad_analytics.h"
#include "game/services/ad_networks.h"
#include "game/services/ads.h"
#include "game/services/my_ad_ids.h"
#include "game/services/my_kestrin_ads.h"
#include "game/services/my_remove_ads.h"
#include "game/services/my_tools.h"
#include "game/state/xm_data.h"
#include "sdk/ads/null_networks.h"

namespace game {

// --- Lookups -------------------------------------------------------------------------------------

Ads* MyAdmobAds::ads() {
  return Ads::Serving(*this);
}

MyKestrinAds* MyAdmobAds::kestrin() {
  return object().GetComponent<MyKestrinAds>();
}

// Callers get a reference in both cases and need no null check. The substitute is one static
// object shared by all adapters.
sdk::ads::PrimaryNetwork& MyAdmobAds::network() {
  if (AdNetworks* networks = object().GetComponent<AdNetworks>()) return networks->Primary();
  static sdk::ads::NullPrimaryNetwork none;  // a hub without networks never fills
  return none;
}

// Without a controller the price layers are assumed to be on.
bool MyAdmobAds::UsePriceLayer() {
  Ads* controller = ads();
  return controller ? controller->usePriceLayer : true;
}

// The caller passes its counter as the failed request left it, so 1 and 2 lead to another try and
// 3 hands over. Without price layers the first failure hands over at once. The member pointer lets
// both formats share this logic; if there is no second network, the load simply ends here.
void MyAdmobAds::RetryOrHandOver(int attempts, engine::Name retry, void (MyKestrinAds::*handOver)()) {
  if (UsePriceLayer() && attempts < 3) {
    Invoke(retry, kRetrySeconds);
  } else if (MyKestrinAds* second = kestrin()) {
    (second->*handOver)();
  }
}

// Returns a reference to one of the arguments, so pass strings that outlive the use of the result,
// as the members do.
const std::string& MyAdmobAds::PickTier(int attempt, const std::string& high, const std::string& mid,
                                        const std::string& all) {
  return attempt == 1 ? high : attempt == 2 ? mid : all;
}

// --- Creation and initialisation -----------------------------------------------------------------

void MyAdmobAds::OnCreate() {
  // The adapter subscribes to its own events instead of acting inside the network callbacks. The
  // banner's opening and closed events get no handler here and serve outside listeners only.
  OnAdLoadedEvent_Banner.Add<&MyAdmobAds::HandleOnAdLoaded_Banner>(*this);
  OnAdFailedToLoadEvent_Banner.Add<&MyAdmobAds::HandleOnAdFailedToLoad_Banner>(*this);
  OnAdLoadedEvent_RewardedAd.Add<&MyAdmobAds::HandleOnAdLoaded_RewardedAd>(*this);
  OnAdOpeningEvent_RewardedAd.Add<&MyAdmobAds::HandleOnAdOpening_RewardedAd>(*this);
  OnAdFailedToLoadEvent_RewardedAd.Add<&MyAdmobAds::HandleOnAdFailedToLoad_RewardedAd>(*this);
  OnAdFailedToShowEvent_Rewarded.Add<&MyAdmobAds::HandleOnAdFailedToShow_RewardedAd>(*this);
  OnAdClosedEvent_RewardedAd.Add<&MyAdmobAds::HandleOnAdClosed_RewardedAd>(*this);
  OnUserEarnedRewardEvent.Add<&MyAdmobAds::HandleOnUserEarnedReward>(*this);
  OnAdLoadedEvent_InterstitialAd.Add<&MyAdmobAds::OnAdLoaded_InterstitialAd>(*this);
  OnAdFailedToLoadEvent_InterstitialAd.Add<&MyAdmobAds::OnAdFailedToLoad_InterstitialAd>(*this);
  OnAdClosedEvent_InterstitialAd.Add<&MyAdmobAds::OnAdClosed_InterstitialAd>(*this);
  OnAdOpeningEvent_InterstitialAd.Add<&MyAdmobAds::OnAdOpening_InterstitialAd>(*this);
}

// The unit names are read before Initialize because its callback starts the first rewarded load,
// which already uses them.
void MyAdmobAds::InitializeAds() {
  // 1.
  bannerAdId_High = MyAdIds::BannerAdId_High();
  bannerAdId_Mid = MyAdIds::BannerAdId_Mid();
  bannerAdId_All = MyAdIds::BannerAdId_All();
  rewardedAdId_High = MyAdIds::RewardAdId_High();
  rewardedAdId_Mid = MyAdIds::RewardAdId_Mid();
  rewardedAdId_All = MyAdIds::RewardAdId_All();
  interstitialAdId_High = MyAdIds::InterstitialAdId_High();
  interstitialAdId_Mid = MyAdIds::InterstitialAdId_Mid();
  interstitialAdId_All = MyAdIds::InterstitialAdId_All();
  // 2. and 3.; every load carries the keyword "game".
  sdk::ads::PrimaryConfig config;
  config.pauseAppWhileShowing = true;
  config.childDirected = sdk::ads::ChildDirected::Unspecified;
  config.testDeviceIds = {std::string(kSimulatorDevice), std::string(kTestDeviceA),
                          std::string(kTestDeviceB)};
  config.requestKeywords = {"game"};
  network().Configure(std::move(config));
  // 4. The network calls back on the main thread, possibly after this component is gone.
  engine::Ref<MyAdmobAds> self(*this);
  network().Initialize([self] {
    if (MyAdmobAds* adapter = self.get()) adapter->OnInitializationComplete();
  });
  // 5.
  StartRoutine(MyTools::DelayToDo(
      [self] {
        // Runs after ten seconds. If the primary network has still not initialised, the second one
        // loads both formats; a later initialisation of the primary starts its own loads all the
        // same.
        MyAdmobAds* adapter = self.get();
        if (!adapter || adapter->hasInitAdmobAds) return;
        if (MyKestrinAds* second = adapter->kestrin()) {
          second->LoadInterstitialAd();
          second->LoadRewardAd();
        }
      },
      kInitFallbackSeconds));
}

void MyAdmobAds::OnInitializationComplete() {
  engine::Log::Info("==============Admob Ads: Initialization complete");
  // Set first, because RequestAndLoadRewardAd returns at once while this is false.
  hasInitAdmobAds = true;
  RequestAndLoadRewardAd();
  // The first interstitial is left to the controller's waiting routine; without a controller none
  // is started here.
  if (Ads* controller = ads())
    StartRoutine("WaitRequestInterstitialAd", controller->WaitRequestInterstitialAd());
}

// --- Banner --------------------------------------------------------------------------------------

void MyAdmobAds::ShowBannerAd() {
  if (!hasInitAdmobAds) return;
  // An existing banner is only made visible again; a new request is made when there is none, for
  // example after RemoveBannerAd.
  if (bannerView) {
    bannerView->Show();
  } else {
    RequestBannerAd();
  }
}

void MyAdmobAds::HideBannerAd() {
  if (hasInitAdmobAds && bannerView) bannerView->Hide();
}

// Destroys the banner, where HideBannerAd keeps it for the next ShowBannerAd. The attempt counter
// is left as it is.
void MyAdmobAds::RemoveBannerAd() {
  bannerView.reset();
}

void MyAdmobAds::RequestBannerAd() {
  // 1.
  if (!hasInitAdmobAds || MyRemoveAds::HasVideoRemovedAds()) return;
  // 2. A banner cycle tries High, then Mid, never All.
  if (++requestBannerTime > 2) return;
  // 3.
  bannerView.reset();
  engine::Log::Info("==============Admob Ads: Requesting banner ad.");
  // 4.
  const std::string& unit = PickTier(requestBannerTime, bannerAdId_High, bannerAdId_Mid, bannerAdId_All);
  bannerView =
      network().CreateBanner(unit, sdk::ads::BannerSize::FullWidth(), sdk::ads::BannerPosition::Bottom);
  // The callbacks hold a plain this, which relies on the adapter owning the banner and on its
  // callbacks ending with it. The rewarded video and the interstitial follow the same pattern.
  bannerView->SetEvents({
      .loaded = [this] { OnAdLoadedEvent_Banner.Raise(); },
      .failedToLoad = [this](const sdk::ads::AdError&) { OnAdFailedToLoadEvent_Banner.Raise(); },
      .opening = [this] { OnAdOpeningEvent_Banner.Raise(); },
      .closed = [this] { OnAdClosedEvent_Banner.Raise(); },
  });
  bannerView->Load();
}

// The load may finish after the controller stopped wanting a banner, so bannerNeedShow is looked
// at again here and an unwanted banner is hidden.
void MyAdmobAds::HandleOnAdLoaded_Banner() {
  requestBannerTime = 0;
  Ads* controller = ads();
  if (controller && !controller->bannerNeedShow && hasInitAdmobAds && bannerView) bannerView->Hide();
}

// Unlike the other formats, the banner retries at once and has no second network. When High fails,
// the count is 1 and Mid is requested; when Mid fails, the call raises the count to 3 and
// RequestBannerAd returns.
void MyAdmobAds::HandleOnAdFailedToLoad_Banner() {
  if (requestBannerTime <= 2) RequestBannerAd();
}

// --- Rewarded video ------------------------------------------------------------------------------

void MyAdmobAds::RequestAndLoadRewardAd() {
  // 1.
  if (!hasInitAdmobAds) return;
  // 2.
  std::string unit = rewardedAdId_All;
  // Only price-layer requests count attempts: 1 asks for High, 2 for Mid, 3 for All. A fourth
  // request returns without loading until a load or a close sets the count back to 0. Without
  // layers the All unit is used and the count is not touched.
  if (UsePriceLayer()) {
    if (++requestRewardAdTime > 3) return;
    engine::Log::Info("==============Admob Ads: Requesting rewarded ad.");
    unit = PickTier(requestRewardAdTime, rewardedAdId_High, rewardedAdId_Mid, rewardedAdId_All);
  }
  // 3. The new object replaces the previous one (whose pending callbacks are dropped with it).
  rewardedAd = network().CreateRewarded(unit);
  // 4. Without ad units for this build nothing is loaded.
  if (rewardedAdId_High.empty()) return;
  // 5.
  rewardedAd->SetEvents({
      .loaded = [this] { OnAdLoadedEvent_RewardedAd.Raise(); },
      .failedToLoad = [this](const sdk::ads::AdError&) { OnAdFailedToLoadEvent_RewardedAd.Raise(); },
      .opening = [this] { OnAdOpeningEvent_RewardedAd.Raise(); },
      .failedToShow = [this](const sdk::ads::AdError&) { OnAdFailedToShowEvent_Rewarded.Raise(); },
      .earnedReward = [this](const sdk::ads::Reward&) { OnUserEarnedRewardEvent.Raise(); },
      .closed = [this] { OnAdClosedEvent_RewardedAd.Raise(); },
  });
  rewardedAd->Load();
}

void MyAdmobAds::ShowRewardedAd() {
  if (!hasInitAdmobAds) return;
  if (!rewardedAd) {
    engine::Log::Info("===Rewarded ad is not ready yet,rewardAd == null");
    return;
  }
  rewardedAd->Show();
}

// Setting the count to 0 ends the cycle, so the next request starts at High again.
void MyAdmobAds::HandleOnAdLoaded_RewardedAd() {
  engine::Log::Info("==============Admob Ads: Rewarded Ad loaded");
  requestRewardAdTime = 0;
  hasRewardAdLoaded = true;
}

// The flag falls as soon as the video opens, so HasRewardedAd does not offer the same video twice.
void MyAdmobAds::HandleOnAdOpening_RewardedAd() {
  hasRewardAdLoaded = false;
  AdAnalytics::LogImpression(true, AdAnalytics::kAdmob);
}

// The counter is passed unchanged: it already includes the attempt that has just failed.
void MyAdmobAds::HandleOnAdFailedToLoad_RewardedAd() {
  engine::Log::Warning("==============Admob Ads: Failed to load rewarded ad");
  hasRewardAdLoaded = false;
  RetryOrHandOver(requestRewardAdTime, "RequestAndLoadRewardAd", &MyKestrinAds::LoadRewardAd);
}

void MyAdmobAds::HandleOnAdFailedToShow_RewardedAd() {
  // It never showed and will not close: whoever waits on the video hears that it is gone.
  if (Ads* controller = ads()) controller->OnRewardVideoClosedEvent.Raise();
  hasRewardAdLoaded = false;
  // The next request comes after a pause of one second, not from inside this handler.
  Invoke("RequestAndLoadRewardAd", kRetrySeconds);
}

// Completion is announced here and closing in HandleOnAdClosed_RewardedAd, so a listener can tell
// a finished video from one that was only closed.
void MyAdmobAds::HandleOnUserEarnedReward() {
  if (Ads* controller = ads()) controller->OnRewardVideoCompletedEvent.Raise();
  engine::Log::Info("==============Admob Ads: Rewarded ad completed!");
  AdAnalytics::LogReward(AdAnalytics::kAdmob, GameData.RwdPlacement);
}

// Listeners hear of the close first. The counter must be 0 before the new request, which then
// begins with the High unit.
void MyAdmobAds::HandleOnAdClosed_RewardedAd() {
  if (Ads* controller = ads()) controller->OnRewardVideoClosedEvent.Raise();
  requestRewardAdTime = 0;
  hasRewardAdLoaded = false;
  RequestAndLoadRewardAd();
}

// --- Interstitial --------------------------------------------------------------------------------

void MyAdmobAds::RequestInterstitialAd() {
  // 1.
  std::string unit = interstitialAdId_All;
  // With price layers each attempt starts clean: both adverts go and the flag falls, so
  // ShowInterstitialAd does nothing until a load succeeds. Without them, a loaded advert moves to
  // keptInterstitialAd and can still be shown while the new one loads.
  if (UsePriceLayer()) {
    if (++requestInterstitialAdTime > 3) return;
    engine::Log::Info("==============Admob Ads: Requesting video Ad.");
    interstitialAd.reset();
    keptInterstitialAd.reset();
    hasInterstitialAdLoaded = false;
    unit = PickTier(requestInterstitialAdTime, interstitialAdId_High, interstitialAdId_Mid,
                    interstitialAdId_All);
  } else if (interstitialAd && interstitialAd->IsLoaded()) {
    // The flag and the loaded advert stay as they are. One still loading is dropped with its
    // callbacks instead, so two loads never answer into the same events.
    keptInterstitialAd = std::move(interstitialAd);
  }
  // 2.
  interstitialAd = network().CreateInterstitial(unit);
  interstitialAd->SetEvents({
      .loaded = [this] { OnAdLoadedEvent_InterstitialAd.Raise(); },
      .failedToLoad = [this](const sdk::ads::AdError&) { OnAdFailedToLoadEvent_InterstitialAd.Raise(); },
      .opening = [this] { OnAdOpeningEvent_InterstitialAd.Raise(); },
      .failedToShow = {},
      .closed = [this] { OnAdClosedEvent_InterstitialAd.Raise(); },
  });
  interstitialAd->Load();
}

void MyAdmobAds::ShowInterstitialAd() {
  if (!hasInterstitialAdLoaded) return;
  // The kept advert is used only while the newest is not loaded, so when both are ready the newest
  // is shown.
  if (KeptInterstitialLoaded() && !(interstitialAd && interstitialAd->IsLoaded())) {
    keptInterstitialAd->Show();
  } else if (interstitialAd) {
    interstitialAd->Show();
  }
}

// Having a kept advert is not enough: one that was already shown may still be held here but no
// longer counts as loaded.
bool MyAdmobAds::KeptInterstitialLoaded() const {
  return keptInterstitialAd && keptInterstitialAd->IsLoaded();
}

void MyAdmobAds::OnAdLoaded_InterstitialAd() {
  engine::Log::Info("==============Admob Ads: video ad loaded");
  hasInterstitialAdLoaded = true;
  requestInterstitialAdTime = 0;
  // The newest one serves now; a kept one that was shown may still be on screen and stays.
  if (KeptInterstitialLoaded()) keptInterstitialAd.reset();
}

// Suppose there are no price layers, one advert is kept and the new load fails: the flag stays
// true, the kept advert remains available, and the second network is asked to load as well.
void MyAdmobAds::OnAdFailedToLoad_InterstitialAd() {
  engine::Log::Warning("==============Admob Ads: video ad failed to load");
  // A kept advert is still there to show.
  hasInterstitialAdLoaded = KeptInterstitialLoaded();
  RetryOrHandOver(requestInterstitialAdTime, "RequestInterstitialAd", &MyKestrinAds::LoadInterstitialAd);
}

void MyAdmobAds::OnAdOpening_InterstitialAd() {
  AdAnalytics::LogImpression(false, AdAnalytics::kAdmob);
}

// The counter goes to 0 so that the next cycle starts at High. The request itself is left to the
// controller's waiting routine, as after initialisation.
void MyAdmobAds::OnAdClosed_InterstitialAd() {
  engine::Log::Info("==============Admob Ads: video ad closed");
  requestInterstitialAdTime = 0;
  if (Ads* controller = ads())
    StartRoutine("WaitRequestInterstitialAd", controller->WaitRequestInterstitialAd());
}

// --- Diagnostics ---------------------------------------------------------------------------------

void MyAdmobAds::OpenAdInspector() {
  // An empty error means the inspector reported no problem. The callback captures nothing, so it
  // does not depend on this component still existing when it runs.
  network().OpenInspector([](std::optional<sdk::ads::AdError> error) {
    if (error)
      engine::Log::Warning("Ad Inspector failed to open, error: " + engine::LogValue(error->message));
  });
}

}  // namespace game
