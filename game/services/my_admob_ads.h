#pragma once
// MyAdmobAds: the adapter of the primary ad network ("AdMob") for Ads. It initialises the network,
// keeps one banner, one interstitial and one rewarded video, retries failed loads over three ad
// units of a format (the price layers High, Mid, All), falls back to the second network when the
// primary cannot fill, and turns the network's callbacks into Ads' reward events and analytics.
// Every network callback is relayed, without its arguments, into the event of the same name; the
// adapter's own handlers listen to those events, so scene wiring can add more listeners.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/message.h"
#include "sdk/ads/primary_network.h"

namespace game {

class Ads;
class MyKestrinAds;

class MyAdmobAds : public engine::Component {
 public:
  std::string bannerAdId_High, bannerAdId_Mid, bannerAdId_All;
  std::string rewardedAdId_High, rewardedAdId_Mid, rewardedAdId_All;
  std::string interstitialAdId_High, interstitialAdId_Mid, interstitialAdId_All;

  std::unique_ptr<sdk::ads::Banner> bannerView;
  std::unique_ptr<sdk::ads::RewardedVideo> rewardedAd;
  std::unique_ptr<sdk::ads::Interstitial> interstitialAd;  // the newest request's
  // Without price layers a new request keeps the interstitial that is loaded and not yet shown, and
  // shows it in the newest one's place until that one loads. At most one is kept; it is dropped once
  // the newest loads (unless it was shown: then at the next request that keeps another) or at a
  // price-layer request.
  std::unique_ptr<sdk::ads::Interstitial> keptInterstitialAd;

  bool hasInitAdmobAds = false;
  bool hasInterstitialAdLoaded = false;
  bool hasRewardAdLoaded = false;
  int requestBannerTime = 0, requestRewardAdTime = 0, requestInterstitialAdTime = 0;

  engine::Event<> OnAdLoadedEvent_Banner, OnAdFailedToLoadEvent_Banner, OnAdOpeningEvent_Banner,
      OnAdClosedEvent_Banner;
  engine::Event<> OnAdLoadedEvent_RewardedAd, OnAdOpeningEvent_RewardedAd, OnAdFailedToLoadEvent_RewardedAd,
      OnAdFailedToShowEvent_Rewarded, OnAdClosedEvent_RewardedAd, OnUserEarnedRewardEvent;
  engine::Event<> OnAdLoadedEvent_InterstitialAd, OnAdFailedToLoadEvent_InterstitialAd,
      OnAdClosedEvent_InterstitialAd, OnAdOpeningEvent_InterstitialAd;

  // Test devices sent with the request configuration, beside the simulator marker.
  static constexpr std::string_view kSimulatorDevice = "SIMULATOR";
  static constexpr std::string_view kTestDeviceA = "ossuary-test-device-a";
  static constexpr std::string_view kTestDeviceB = "ossuary-test-device-b";
  static constexpr float kRetrySeconds = 1.f;
  static constexpr float kInitFallbackSeconds = 10.f;

  void InitializeAds();
  void ShowBannerAd();
  void HideBannerAd();
  void RemoveBannerAd();
  bool HasRewardedAd() const { return hasRewardAdLoaded; }
  void ShowRewardedAd();
  bool HasInterstitialAd() const { return hasInterstitialAdLoaded; }
  void ShowInterstitialAd();
  void RequestAndLoadRewardAd();
  void RequestInterstitialAd();
  void OpenAdInspector();

  // Handlers of the relayed events.
  void HandleOnAdLoaded_Banner();
  void HandleOnAdFailedToLoad_Banner();
  void HandleOnAdLoaded_RewardedAd();
  void HandleOnAdOpening_RewardedAd();
  void HandleOnAdFailedToLoad_RewardedAd();
  void HandleOnAdFailedToShow_RewardedAd();
  void HandleOnAdClosed_RewardedAd();
  void HandleOnUserEarnedReward();
  void OnAdLoaded_InterstitialAd();
  void OnAdFailedToLoad_InterstitialAd();
  void OnAdClosed_InterstitialAd();
  void OnAdOpening_InterstitialAd();

  ENGINE_MESSAGES(ENGINE_MESSAGE(MyAdmobAds, RequestAndLoadRewardAd),
                  ENGINE_MESSAGE(MyAdmobAds, RequestInterstitialAd))

 protected:
  void OnCreate() override;

 private:
  void RequestBannerAd();
  void OnInitializationComplete();
  // The unit of a load cycle's attempt: 1 → High, 2 → Mid, otherwise All.
  static const std::string& PickTier(int attempt, const std::string& high, const std::string& mid,
                                     const std::string& all);
  bool UsePriceLayer();
  bool KeptInterstitialLoaded() const;
  // After a failed load: with the price layer and fewer than three attempts in this cycle, asks again
  // through the named operation after kRetrySeconds; otherwise hands the load to the second network.
  void RetryOrHandOver(int attempts, engine::Name retry, void (MyKestrinAds::*handOver)());
  Ads* ads();
  MyKestrinAds* kestrin();
  sdk::ads::PrimaryNetwork& network();
};

}  // namespace game
