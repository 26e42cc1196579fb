/*
 * Decides when adverts may show and passes each request to the adapters on the same object. An
 * interstitial needs a loaded advert, no removal in force, no reward cool-down and AdsRate()
 * seconds since AdsDate1; showing one restarts that clock. Rewarded videos feed back into the
 * pacing: a completed one holds interstitials back and raises the stored rate, a skipped one
 * lowers it. Where both networks could serve, AdMob goes first. The time of losing focus goes to
 * the save file, and a long absence asks for new adverts.
 */
#include "game/services/ads.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "game/services/ad_analytics.h"
#include "game/services/my_admob_ads.h"
#include "game/services/my_consts.h"
#include "game/services/my_firebase.h"
#include "game/services/my_kestrin_ads.h"
#include "game/services/my_remove_ads.h"
#include "game/services/my_tips.h"
#include "game/services/my_tools.h"
#include "game/services/orva.h"
#include "game/services/service_hub.h"
#include "game/services/service_screen.h"

namespace game {
namespace {

constexpr std::string_view kAdsRateKey = "adsRate";
constexpr float kVideoNotReadySeconds = 1.f;

engine::DateTime ToStored(DateTime time) {
  return engine::DateTime(std::chrono::duration_cast<engine::DateTime::duration>(time.time_since_epoch()));
}
// Floor rounds to the earlier microsecond before 1970 as well, where a cast would round towards
// zero.
DateTime FromStored(engine::DateTime time) {
  return std::chrono::floor<TimeSpan>(time);
}

}  // namespace

// Looked up on first use and again while the reference is empty; null when the object has no such
// adapter, so callers test the result.
MyAdmobAds* Ads::myAdmobAds() {
  if (!myAdmobAds_) myAdmobAds_ = object().GetComponent<MyAdmobAds>();
  return myAdmobAds_.get();
}

MyKestrinAds* Ads::myKestrinAds() {
  if (!myKestrinAds_) myKestrinAds_ = object().GetComponent<MyKestrinAds>();
  return myKestrinAds_.get();
}

void Ads::OnStart() {
  // The first interstitial also waits a full AdsRate(), counted from here.
  AdsDate1 = MyTools::Now();
  OnRewardVideoCompletedEvent.Add<&Ads::OnRewardVideoCompleted>(*this);
}

void Ads::OnEnable() {
  engine::Application::focusChanged().Add<&Ads::OnApplicationFocus>(*this);
}

void Ads::OnDisable() {
  engine::Application::focusChanged().Remove<&Ads::OnApplicationFocus>(*this);
}

void Ads::InitServices() {
  if (hasInitServices) return;
  // Set before the adapters start, so a call made during their start returns at once.
  hasInitServices = true;
  if (auto* admob = myAdmobAds()) admob->InitializeAds();
  if (auto* kestrin = myKestrinAds()) kestrin->InitializeAds();
  if (auto* firebase = object().GetComponent<MyFirebase>())
    firebase->InitFirebase();
  else
    AdAnalytics::InitFirebase();
}

bool Ads::HasAdsRemoved() {
  return engine::ProtectedStore::GetBool(MyConsts::ADS_REMOVED, false);
}

bool Ads::VideoRemovedAds() {
  return MyRemoveAds::HasVideoRemovedAds();
}

int Ads::AdsRate() const {
  return engine::Settings::GetInt(kAdsRateKey, adsRateStart);
}

void Ads::ShowBannerAd() {
  // Returns before bannerNeedShow is touched, so a refused call leaves the flag as it was.
  if (VideoRemovedAds() || HasAdsRemoved()) return;
  bannerNeedShow = true;
  if (auto* admob = myAdmobAds()) admob->ShowBannerAd();
}

void Ads::HideBannerAd() {
  bannerNeedShow = false;
  if (auto* admob = myAdmobAds()) admob->HideBannerAd();
}

void Ads::RequestInterstitialAd() {
  // Tests the stored removal alone; VideoRemovedAds is left to WaitRequestInterstitialAd and
  // CanShowInterstitialAd.
  if (HasAdsRemoved()) return;
  if (auto* admob = myAdmobAds()) admob->RequestInterstitialAd();
}

bool Ads::CanShowInterstitialAd() {
  // 1.
  if (VideoRemovedAds() || HasAdsRemoved() || !interstitialAdNeedShow) return false;
  const bool admobLoaded = myAdmobAds() && myAdmobAds()->HasInterstitialAd();
  const bool kestrinLoaded = myKestrinAds() && myKestrinAds()->hasInterstitialAdLoaded;
  if (!admobLoaded && !kestrinLoaded) return false;
  // 2.
  AdsData2 = MyTools::Now();
  // With a rate of 120 and AdsDate1 at 10:00:00 this passes from 10:02:00 on.
  return AdsData2 - AdsDate1 >= std::chrono::seconds(AdsRate());
}

void Ads::ShowInterstitialAd() {
  if (!CanShowInterstitialAd()) return;
  if (myAdmobAds() && myAdmobAds()->HasInterstitialAd()) {
    myAdmobAds()->ShowInterstitialAd();
  } else if (auto* kestrin = myKestrinAds()) {
    kestrin->ShowInterstitialAd();
  }
  // The clock restarts when the show is asked for, without waiting for the advert to end.
  AdsDate1 = MyTools::Now();
}

void Ads::RequestRewardAd() {
  if (auto* admob = myAdmobAds()) admob->RequestAndLoadRewardAd();
}

bool Ads::HasRewardAd() {
  return (myAdmobAds() && myAdmobAds()->HasRewardedAd()) ||
         (myKestrinAds() && myKestrinAds()->hasRewardAdLoaded);
}

Ads* Ads::Serving(const engine::Component& adapter) {
  if (Orva::Instance && Orva::Instance->ads()) return Orva::Instance->ads();
  return adapter.object().GetComponent<Ads>();
}

void Ads::ShowRewardAd() {
  // Cleared first, so a true value afterwards comes from a video completed since this call.
  shouldGetReward = false;
  if (myAdmobAds() && myAdmobAds()->HasRewardedAd()) {
    myAdmobAds()->ShowRewardedAd();
  } else if (myKestrinAds() && myKestrinAds()->hasRewardAdLoaded) {
    myKestrinAds()->ShowRewardAd();
  }
}

void Ads::ShowVideoNotReadyUI() {
  const engine::Prefab* prefab = FindServiceScreen(kVideoNotReadyUI, "Ads", "notice");
  if (!prefab) return;
  // Timed in real seconds: the notice may open while game time is stopped.
  RealTimeExpiry::Expire(BuildServiceScreen(*this, *prefab), kVideoNotReadySeconds);
}

void Ads::OnRewardVideoSkipped() {
  // With the default settings a rate of 120 becomes 105, and 70 stops at the floor of 60.
  engine::Settings::SetInt(kAdsRateKey, std::max(adsRateMin, AdsRate() - skipRwdAdValue));
}

void Ads::OnRewardVideoCompleted() {
  interstitialAdNeedShow = false;
  // The delayed step holds a reference it can test, because this component may be destroyed before
  // the cool-down ends.
  engine::Ref<Ads> self(*this);
  StartRoutine(MyTools::DelayToDo(
      [self] {
        if (Ads* ads = self.get()) ads->interstitialAdNeedShow = true;
      },
      kRewardCooldownSeconds));
  shouldGetReward = true;
  // With the default settings a rate of 120 becomes 180, and 280 stops at the ceiling of 300.
  engine::Settings::SetInt(kAdsRateKey, std::min(adsRateMax, AdsRate() + completeRwdAdValue));
}

engine::Routine Ads::WaitRequestInterstitialAd() {
  // The adapters run this routine on their own components, so the controller may be gone when the
  // wait ends. The rate is read once: 120 gives a wait of 90 seconds, and a later change does not
  // alter it.
  engine::Ref<Ads> self(*this);
  // 1. A non-positive wait ends at the next frame.
  co_await engine::WaitForSeconds(AdsRate() - kRequestLeadSeconds);
  if (!self) co_return;
  // 2.
  interstitialAdNeedRequest = true;
  // 3. While adverts are removed the flag stays; the end of the period sends the request.
  if (!VideoRemovedAds()) {
    RequestInterstitialAd();
    interstitialAdNeedRequest = false;
  }
}

void Ads::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) {
    engine::SaveFileStore::SetDateTime(MyConsts::LoseFocusTime, ToStored(MyTools::Now()));
    return;
  }
  // Without a stored loss there is nothing to measure from, so no adverts are requested.
  if (!engine::SaveFileStore::HasDateTime(MyConsts::LoseFocusTime)) return;
  const DateTime lost = FromStored(engine::SaveFileStore::GetDateTime(MyConsts::LoseFocusTime));
  if (MyTools::Now() - lost >= std::chrono::hours(1)) RequestNewAds();
}

void Ads::RequestNewAds() {
  RequestInterstitialAd();
  if (auto* admob = myAdmobAds()) admob->RequestAndLoadRewardAd();
}

}  // namespace game
