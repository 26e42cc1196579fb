/*
 * Carries requests from the advert controller to a secondary network and turns the network's
 * callbacks into flags, analytics and controller events. OnCreate builds the listener that
 * Initialize, Load and Show all pass on, so it has to run before them. InitializeAds then fills in
 * the unit identifiers, which the load and show calls send and the callbacks compare with to tell
 * a rewarded video from an interstitial. After a completed or failed show the adapter asks the
 * controller for the next advert instead of loading one itself.
 */
#include "game/services/my_kestrin_ads.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/services/ad_analytics.h"
#include "game/services/ad_networks.h"
#include "game/services/ads.h"
#include "game/services/my_ad_ids.h"
#include "game/state/xm_data.h"
#include "sdk/ads/null_networks.h"

namespace game {

// May give null; the callbacks that report the end of a show test for it first.
Ads* MyKestrinAds::ads() {
  return Ads::Serving(*this);
}

sdk::ads::SecondaryNetwork& MyKestrinAds::network() {
  if (AdNetworks* networks = object().GetComponent<AdNetworks>()) return networks->Secondary();
  static sdk::ads::NullSecondaryNetwork none;  // a hub without networks never fills
  return none;
}

void MyKestrinAds::OnCreate() {
  // The callbacks capture a bare `this`, so the listener must not outlive the adapter. Keep
  // listener_ its only lasting owner.
  listener_ = std::make_shared<sdk::ads::SecondaryListener>();
  listener_->initialized = [this] { OnInitializationComplete(); };
  listener_->initFailed = [this](sdk::ads::SecondaryError e, const std::string& m) {
    OnInitializationFailed(e, m);
  };
  listener_->loaded = [this](const std::string& placement) { OnAdLoaded(placement); };
  listener_->loadFailed = [this](const std::string& p, sdk::ads::SecondaryError e, const std::string& m) {
    OnAdFailedToLoad(p, e, m);
  };
  listener_->displayed = [this](const std::string& placement) { OnShowStart(placement); };
  listener_->closed = [this](const std::string& p, sdk::ads::ShowCompletion c) { OnShowComplete(p, c); };
  listener_->showFailed = [this](const std::string& p, sdk::ads::SecondaryError e, const std::string& m) {
    OnShowFailure(p, e, m);
  };
}

void MyKestrinAds::InitializeAds() {
  // The identifiers are stored before Initialize, so a callback that arrives during that call
  // already has them to compare with.
  _gameId = MyAdIds::KestrinGameId();
  _interstitialAdUnitId = MyAdIds::KestrinInterstitialAdId();
  _rewardedAdUnitId = MyAdIds::KestrinRewardAdId();
  engine::Log::Info("gameid = " + engine::LogValue(_gameId));
  network().Initialize(_gameId, _testMode, listener_);
}

void MyKestrinAds::LoadInterstitialAd() {
  engine::Log::Info("======Loading kestrin video Ad: " + engine::LogValue(_interstitialAdUnitId));
  // Cleared before Load, not after it: an answer that arrives during the call would otherwise be
  // overwritten.
  hasInterstitialAdLoaded = false;
  network().Load(_interstitialAdUnitId, sdk::ads::AdFormat::Interstitial, listener_);
}

void MyKestrinAds::LoadRewardAd() {
  engine::Log::Info("======Loading kestrin rewarded Ad: " + engine::LogValue(_rewardedAdUnitId));
  hasRewardAdLoaded = false;
  network().Load(_rewardedAdUnitId, sdk::ads::AdFormat::Rewarded, listener_);
}

void MyKestrinAds::ShowInterstitialAd() {
  engine::Log::Info("======Showing kestrin video Ad: " + engine::LogValue(_interstitialAdUnitId));
  // The loaded flag is not checked here; choosing a moment when an advert is ready is left to the
  // caller.
  network().Show(_interstitialAdUnitId, listener_);
}

void MyKestrinAds::ShowRewardAd() {
  engine::Log::Info("======Showing kestrin rewarded Ad: " + engine::LogValue(_rewardedAdUnitId));
  network().Show(_rewardedAdUnitId, listener_);
}

void MyKestrinAds::OnInitializationComplete() {
  // Only logged: no load starts from here, so one must be requested separately.
  engine::Log::Info("Kestrin Ads initialization complete.");
}

void MyKestrinAds::OnInitializationFailed(sdk::ads::SecondaryError error, const std::string& message) {
  engine::Log::Warning("Kestrin Ads Initialization Failed: " +
                       std::string(sdk::ads::SecondaryErrorName(error)) + " - " + engine::LogValue(message));
}

void MyKestrinAds::OnAdLoaded(const std::string& placement) {
  engine::Log::Info("Ad Loaded: " + engine::LogValue(placement));
  // A placement that matches neither identifier changes no flag.
  if (placement == _rewardedAdUnitId) {
    hasRewardAdLoaded = true;
  } else if (placement == _interstitialAdUnitId) {
    hasInterstitialAdLoaded = true;
  }
}

void MyKestrinAds::OnAdFailedToLoad(const std::string& placement, sdk::ads::SecondaryError error,
                                    const std::string& message) {
  engine::Log::Warning("=====Error loading Ad Unit " + engine::LogValue(placement) + ": " +
                       std::string(sdk::ads::SecondaryErrorName(error)) + " - " + engine::LogValue(message));
  if (placement == _rewardedAdUnitId) {
    hasRewardAdLoaded = false;
  } else if (placement == _interstitialAdUnitId) {
    hasInterstitialAdLoaded = false;
  }
}

void MyKestrinAds::OnShowStart(const std::string& placement) {
  if (placement == _rewardedAdUnitId) {
    // Counted when the video starts, so an impression is logged even if the player then skips it.
    // The first argument is true for a rewarded video and false for an interstitial.
    AdAnalytics::LogImpression(true, AdAnalytics::kKestrin);
  } else if (placement == _interstitialAdUnitId) {
    AdAnalytics::LogImpression(false, AdAnalytics::kKestrin);
  }
}

void MyKestrinAds::OnShowComplete(const std::string& placement, sdk::ads::ShowCompletion completion) {
  Ads* controller = ads();
  // Without a controller nobody can be told, so neither the reward nor the closing is reported.
  if (!controller) return;
  if (completion != sdk::ads::ShowCompletion::Completed) {
    // A skipped video grants nothing, but whoever waits on it must hear that it is gone.
    if (placement == _rewardedAdUnitId) controller->OnRewardVideoClosedEvent.Raise();
    return;
  }
  if (placement == _rewardedAdUnitId) {
    engine::Log::Info("Kestrin Ads Rewarded Ad Completed");
    // Completion is raised before closing, so a listener that grants the reward has run by the
    // time others hear that the video is gone. MyRemoveAds starts its advert-free period from this
    // event.
    controller->OnRewardVideoCompletedEvent.Raise();
    AdAnalytics::LogReward(AdAnalytics::kKestrin, GameData.RwdPlacement);
    controller->OnRewardVideoClosedEvent.Raise();
    // The next rewarded video is requested last, after the listeners have dealt with this one.
    controller->RequestRewardAd();
  } else if (placement == _interstitialAdUnitId) {
    // The coroutine is the controller's, but it is started as a routine of this component.
    StartRoutine("WaitRequestInterstitialAd", controller->WaitRequestInterstitialAd());
  }
}

void MyKestrinAds::OnShowFailure(const std::string& placement, sdk::ads::SecondaryError error,
                                 const std::string& message) {
  engine::Log::Warning("=====Error showing Ad Unit " + engine::LogValue(placement) + ": " +
                       std::string(sdk::ads::SecondaryErrorName(error)) + " - " + engine::LogValue(message));
  Ads* controller = ads();
  if (!controller) return;
  if (placement == _rewardedAdUnitId) {
    controller->OnRewardVideoClosedEvent.Raise();  // it never showed: nothing will be granted
    controller->RequestRewardAd();
  } else if (placement == _interstitialAdUnitId) {
    // Nothing was shown, so the next interstitial is requested directly, not through the waiting
    // routine used after a completed one.
    controller->RequestInterstitialAd();
  }
}

}  // namespace game
