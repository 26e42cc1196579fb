#include "game/services/orva.h"

#include "engine/core/main_thread.h"
#include "engine/core/persistent_instance.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "game/feedback/my_shake.h"
#include "game/services/ad_networks.h"
#include "game/services/ads.h"
#include "game/services/my_admob_ads.h"
#include "game/services/my_ads.h"
#include "game/services/my_consts.h"
#include "game/services/my_kestrin_ads.h"
#include "game/services/my_privacy.h"
#include "game/services/my_remove_ads.h"
#include "game/services/my_review.h"
#include "game/services/my_tips.h"
#include "game/services/service_settings.h"

namespace game {
namespace {

template <class T>
T* Cached(const engine::Component& owner, engine::Ref<T>& cache) {
  if (!cache) cache = owner.object().GetComponent<T>();
  return cache.get();
}

engine::HttpRequestDef ReachabilityRequest() {
  engine::HttpRequestDef def = Orva::reachabilityLimits;
  def.url =
      ServiceSettings::Address(ServiceSettings::kReachabilityURL, ServiceSettings::kDefaultReachabilityURL);
  return def;
}

// The check opens the page as a plain web client would: an answer with an error status (4xx, 5xx)
// fails to open like no answer at all, so only a successful answer counts as connected.
bool Answered(const engine::HttpResponse& response) {
  return response.result == engine::HttpResult::Success;
}

}  // namespace

engine::HttpRequestDef Orva::reachabilityLimits = [] {
  engine::HttpRequestDef limits;
  limits.connectTimeoutSeconds = 2.0;
  limits.totalTimeoutSeconds = 3.0;
  limits.maxBodyBytes = 1u << 20;
  limits.maxRedirects = 2;
  return limits;
}();

bool Orva::IsChinaVersion() {
  return Instance && IsChinaChannel(Instance->curChannel);
}

bool Orva::IsInternetConnected() {
  engine::HttpRequestDef request = ReachabilityRequest();
  if (request.url.empty()) return false;  // no reachability address configured: offline
  return Answered(engine::Http::GetBlocking(request));
}

engine::HttpRequestHandle Orva::ProbeInternetConnection(std::function<void(bool)> done) {
  engine::HttpRequestDef request = ReachabilityRequest();
  if (request.url.empty()) {
    engine::MainThreadQueue::Post([done = std::move(done)] { done(false); });
    return {};
  }
  return engine::Http::Get(std::move(request),
                           [done = std::move(done)](const engine::HttpResponse& r) { done(Answered(r)); });
}

void Orva::OnCreate() {
  // The first hub stays for the whole run; a later copy removes itself (at the end of the frame)
  // but still fixes the frame rate and the time scale below.
  engine::ClaimPersistentInstance(Instance, *this);
  engine::Time::SetTargetFrameRate(60);
  // Game time waits behind the privacy dialog in a China build whose terms were never accepted.
  if (!IsChinaVersion() || engine::Settings::GetInt(MyConsts::SHOW_PRIVACY, 0) != 0) {
    engine::Time::SetTimeScale(1);
  } else {
    ShowPrivacyUI();
    engine::Time::SetTimeScale(0);
  }
}

void Orva::OnDisable() {
  engine::Log::Info("disable orva");
}

void Orva::ShowPrivacyUI() {
  // A copy brought in by a later load goes at the end of the frame, and its dialog with it: the
  // live hub shows the dialog (at most one is open).
  Orva* live = Instance ? Instance.get() : this;
  if (MyPrivacy* privacy = live->myPrivacy()) privacy->ShowPrivacyUI();
  OnShowPrivacyUI.Raise();
}

void Orva::AcceptPrivacy() {
  engine::Settings::SetInt(MyConsts::SHOW_PRIVACY, 1);
  engine::Time::SetTimeScale(1);
}

Ads* Orva::ads() {
  return Cached(*this, ads_);
}
MyAdmobAds* Orva::myAdmobAds() {
  return Cached(*this, myAdmobAds_);
}
MyKestrinAds* Orva::myKestrinAds() {
  return Cached(*this, myKestrinAds_);
}
MyRemoveAds* Orva::myRemoveAds() {
  return Cached(*this, myRemoveAds_);
}
MyShake* Orva::myShake() {
  return Cached(*this, myShake_);
}
MyAds* Orva::myAds() {
  return Cached(*this, myAds_);
}
AdNetworks* Orva::adNetworks() {
  return Cached(*this, adNetworks_);
}
MyReview* Orva::myReview() {
  return Cached(*this, myReview_);
}
MyPrivacy* Orva::myPrivacy() {
  return Cached(*this, myPrivacy_);
}
MyTips* Orva::myTips() {
  return Cached(*this, myTips_);
}

std::string_view ChannelName(Channel channel) {
  switch (channel) {
    case Channel::GooglePlay:
      return "GooglePlay";
    case Channel::CNiOS:
      return "CNiOS";
    case Channel::WDiOS:
      return "WDiOS";
    case Channel::a233:
      return "a233";
    case Channel::HYKB:
      return "HYKB";
    case Channel::TapTap:
      return "TapTap";
    case Channel::MoMoYu:
      return "MoMoYu";
  }
  return "unknown";
}

}  // namespace game
