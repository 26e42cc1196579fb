#pragma once
// Ads: the one entry point through which the game touches advertising. It starts the ad services
// once, paces interstitials by the ads rate (the least number of seconds between two, raised by
// completed rewarded videos and lowered by skipped ones), keeps interstitial requests 30 s ahead of
// the moment they may show, shows and hides the banner, serves rewarded videos from whichever
// network has one, and announces a completed rewarded video through OnRewardVideoCompletedEvent.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "game/services/date_time.h"

namespace game {

class MyAdmobAds;
class MyKestrinAds;

class Ads : public engine::Component {
 public:
  // --- Pacing settings (remote configuration overwrites them) ---
  int adsRateStart = 120;                                // s, the rate before anything was stored
  int adsRateMax = 300;                                  // s, ceiling when a completed video raises the rate
  int adsRateMin = 60;                                   // s, floor when a skipped video lowers it
  int skipRwdAdValue = 15;                               // s taken off per skipped video
  int completeRwdAdValue = 60;                           // s added per completed video
  int noAdsTimeA = 5, noAdsTimeB = 10, noAdsTimeC = 15;  // minutes of remove-ads levels 1, 2, 3
  int rwdMulti = 2;                                      // offered to games; not read by this one
  bool usePriceLayer = true;                             // the AdMob adapter walks its three tiers

  // --- State ---
  bool bannerNeedShow = true;
  bool interstitialAdNeedShow = true;      // false for 30 s after a completed rewarded video
  bool interstitialAdNeedRequest = false;  // a request is held back while adverts are removed
  DateTime AdsDate1{};                     // the last interstitial (start time at first)
  DateTime AdsData2{};                     // the last time CanShowInterstitialAd was asked
  bool shouldGetReward = false;
  bool hasInitServices = false;

  engine::Event<> OnRewardVideoCompletedEvent;
  // A rewarded video is gone, with or without its reward (closed, skipped, or failed to show); after
  // OnRewardVideoCompletedEvent when both come.
  engine::Event<> OnRewardVideoClosedEvent;

  // Seconds of the reward cool-down and of the request lead before the pacing test can pass.
  static constexpr float kRewardCooldownSeconds = 30.f;
  static constexpr int kRequestLeadSeconds = 30;

  MyAdmobAds* myAdmobAds();
  MyKestrinAds* myKestrinAds();
  // The controller an ad adapter on `adapter`'s object reports to: the hub's, else one on the
  // adapter's own object; null without either.
  static Ads* Serving(const engine::Component& adapter);

  void InitServices();
  static bool HasAdsRemoved();
  void ShowBannerAd();
  void HideBannerAd();
  void RequestInterstitialAd();
  bool CanShowInterstitialAd();
  void ShowInterstitialAd();
  void RequestRewardAd();
  bool HasRewardAd();
  void ShowRewardAd();
  void ShowVideoNotReadyUI();
  void OnRewardVideoSkipped();
  // The stored ads rate ("adsRate"), adsRateStart until one is stored.
  int AdsRate() const;

  // Waits AdsRate() − 30 s of game time, then requests an interstitial (or holds the request while
  // adverts are removed). Started by the adapters on their own components.
  engine::Routine WaitRequestInterstitialAd();

  // The application lost (false) or regained (true) focus: a listener of the platform's focus
  // notifications (engine::Application::focusChanged) while the controller is enabled.
  void OnApplicationFocus(bool hasFocus);

  // Listener of OnRewardVideoCompletedEvent, added at start so it runs before every other.
  void OnRewardVideoCompleted();

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool VideoRemovedAds();
  void RequestNewAds();

  engine::Ref<MyAdmobAds> myAdmobAds_;
  engine::Ref<MyKestrinAds> myKestrinAds_;
};

}  // namespace game
