/*
 * Runs the start of analytics and remote configuration as a chain of callbacks, each step starting
 * the next. InitFirebase checks the dependencies, StartInitializeFirebase routes events and advert
 * reports to analytics and registers the defaults, FetchDataAsync and FetchComplete get and
 * activate the server's values, and SetFetchDate copies them into Ads and MyAds. A step that fails
 * logs its reason and ends the chain, leaving the game's fields as they were. The callbacks hold a
 * Ref and test it first, because the component may be gone when an answer comes.
 */
#include "game/services/my_firebase.h"

#include <chrono>
#include <limits>
#include <string>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/services/ad_analytics.h"
#include "game/services/ads.h"
#include "game/services/my_ads.h"
#include "game/services/my_events.h"
#include "game/services/orva.h"

namespace game {
namespace {

using sdk::analytics::DependencyStatus;
using sdk::analytics::FetchOutcome;
using sdk::analytics::FetchStatus;

// Any network name other than kKestrin counts as admob, so a further network needs its own case
// here.
MyEvents::AdSource SourceOf(std::string_view network) {
  return network == AdAnalytics::kKestrin ? MyEvents::AdSource::kestrin : MyEvents::AdSource::admob;
}

// Rounded down to whole seconds, because %S would otherwise print the clock's fraction as well:
// 12:00:05.9 becomes 12:00:05.
std::string UtcText(std::chrono::system_clock::time_point time) {
  return fmt::format("{:%Y-%m-%d %H:%M:%S} UTC", std::chrono::floor<std::chrono::seconds>(time));
}

}  // namespace

// The keys must match those SetFetchDate reads. The integers are spelled as std::int64_t so that
// each default has an exact type. Both advert switches are off here, so no cross-promotion
// download starts unless the server turns one on.
sdk::analytics::ConfigDefaults MyFirebase::RemoteDefaults() {
  return {
      {"adsRate", std::int64_t{120}},
      {"adsRateMax", std::int64_t{240}},
      {"adsRateMin", std::int64_t{60}},
      {"skipRwdAdValue", std::int64_t{15}},
      {"completeRwdAdValue", std::int64_t{60}},
      {"noAdsTimeA", std::int64_t{5}},
      {"noAdsTimeB", std::int64_t{10}},
      {"noAdsTimeC", std::int64_t{15}},
      {"rwdMulti", std::int64_t{2}},
      {"usePriceLayer", true},
      {"showIconAd", false},
      {"showVideoAd", false},
      {"iconAdConfigURL", std::string{}},
      {"videoAdConfigURL", std::string{}},
  };
}

// Only the dependencies pointer is tested, and the whole set is replaced when it is null. Whoever
// supplies services must therefore fill in analytics and remoteConfig too, since later steps use
// them unchecked.
void MyFirebase::OnCreate() {
  if (!services.dependencies) services = FirebaseServices::None();
}

// The sink and the events' service are static and would outlive this component, so they are taken
// down here, but only if this component installed them.
void MyFirebase::OnDestroy() {
  if (!analyticsOn_) return;
  AdAnalytics::SetSink({});
  MyEvents::UseAnalytics(nullptr);
}

void MyFirebase::InitFirebase() {
  engine::Ref<MyFirebase> self(*this);
  services.dependencies->CheckAndFix([self](DependencyStatus status) {
    if (!self) return;
    self->dependencyStatus = status;
    if (status == DependencyStatus::Available) return self->StartInitializeFirebase();
    engine::Log::Errorf("Could not resolve all Firebase dependencies: {}",
                        sdk::analytics::DependencyStatusName(status));
  });
}

void MyFirebase::StartInitializeFirebase() {
  engine::Log::Info("Initializing Firebase");
  auto& analytics = *services.analytics;
  analytics.SetCollectionEnabled(true);
  analytics.SetUserProperty(sdk::analytics::kUserPropertySignUpMethod, "Google");
  analytics.SetSessionTimeout(std::chrono::minutes(30));
  // Set before the sink, so that the first advert report already finds a service to go to.
  MyEvents::UseAnalytics(services.analytics);
  // From now on the ad adapters' reports are analytics events.
  AdAnalytics::SetSink({
      {},
      [](bool rewarded, std::string_view network) {
        MyEvents::LogAdImpressionEvent(rewarded, SourceOf(network));
      },
      [](std::string_view network, AdPlacement) { MyEvents::LogRewardVideoCompleteEvent(SourceOf(network)); },
  });
  analyticsOn_ = true;
  engine::Ref<MyFirebase> self(*this);
  services.remoteConfig->SetDefaults(RemoteDefaults(), [self] {
    if (!self) return;
    engine::Log::Info("RemoteConfig configured and ready!");
    self->isFirebaseInitialized = true;
    self->FetchDataAsync();
  });
  // Set without waiting for the defaults' callback. The flag says that analytics has been started,
  // not that remote values have arrived.
  isFirebaseInitialized = true;
}

void MyFirebase::FetchDataAsync() {
  engine::Log::Info("Fetching data...");
  engine::Ref<MyFirebase> self(*this);
  // An accepted cache age of zero makes stored values count as stale, so the server is asked.
  services.remoteConfig->Fetch(std::chrono::seconds(0), [self](FetchOutcome outcome) {
    if (self) self->FetchComplete(outcome);
  });
}

// The outcome is only logged; what happens next depends on the status that Info reports.
void MyFirebase::FetchComplete(FetchOutcome outcome) {
  switch (outcome) {
    case FetchOutcome::Cancelled:
      engine::Log::Info("Fetch canceled.");
      break;
    case FetchOutcome::Faulted:
      engine::Log::Info("Fetch encountered an error.");
      break;
    case FetchOutcome::Completed:
      engine::Log::Info("Fetch completed successfully!");
      break;
  }
  const sdk::analytics::FetchInfo info = services.remoteConfig->Info();
  switch (info.lastFetchStatus) {
    case FetchStatus::Success: {
      // The values are applied once the activation has made them the ones read: read before, they
      // would still be the defaults, and the server's values would never reach the game.
      engine::Ref<MyFirebase> self(*this);
      // The fetch time is copied into the callback because info is a local that ends with this
      // method. The activation's own result is ignored: the values are applied either way.
      services.remoteConfig->Activate([self, fetchTime = info.fetchTime](bool) {
        if (!self) return;
        engine::Log::Infof("Remote data loaded and ready (last fetch time {}).", UtcText(fetchTime));
        self->SetFetchDate();
      });
      return;
    }
    case FetchStatus::Failure:
      if (info.lastFailureReason == sdk::analytics::FetchFailureReason::Throttled)
        return engine::Log::Infof("Fetch throttled until {}", UtcText(info.throttledEndTime));
      return engine::Log::Info("Fetch failed for unknown reason");
    case FetchStatus::Pending:
      return engine::Log::Info("Latest Fetch call still pending.");
    case FetchStatus::NoFetchYet:
      return engine::Log::Info("Fetch failed for unknown reason");
  }
}

// The range is checked in 64 bits before the cast, so nothing is cut off. With least 1, a remote 0
// is refused, and so is 3000000000, which is above the int limit of 2147483647; 90 is stored. A
// refused key keeps the field's current value, not the one in RemoteDefaults.
void MyFirebase::ApplyInt(std::string_view key, int& field, int least) {
  const sdk::analytics::ConfigValue remote = services.remoteConfig->GetValue(key);
  const std::optional<std::int64_t> value = remote.TryLong();
  // A value the game cannot use keeps the field as it is and costs only this key.
  if (!value || *value < least || *value > std::numeric_limits<int>::max()) {
    engine::Log::Warningf("remote configuration: \"{}\" = {} is not a whole number from {} to {}; keeping {}",
                          key, engine::LogValue(remote.AsString()), least, std::numeric_limits<int>::max(),
                          field);
    return;
  }
  field = static_cast<int>(*value);
}

// Unlike ApplyInt, this has no check and overwrites the field with whatever the conversion gives.
void MyFirebase::ApplyBool(std::string_view key, bool& field) {
  field = services.remoteConfig->GetValue(key).AsBool();
}

void MyFirebase::ApplyString(std::string_view key, std::string& field) {
  field = services.remoteConfig->GetValue(key).AsString();
}

// The hub is looked up only now, as the values arrive well after the start. If either controller
// is absent, neither gets any value, so the two are not left half configured.
void MyFirebase::SetFetchDate() {
  Orva* hub = Orva::Instance.get();
  Ads* ads = hub ? hub->ads() : nullptr;
  MyAds* myAds = hub ? hub->myAds() : nullptr;
  if (!ads || !myAds) {
    engine::Log::Warning("remote configuration: no advert controller on the hub; the values are not applied");
    return;
  }
  // A rate below one second would show adverts back to back; the remove-ads levels last at least a
  // minute; a reward multiplier below one would take from the player.
  ApplyInt("adsRate", ads->adsRateStart, 1);
  ApplyInt("adsRateMax", ads->adsRateMax, 1);
  ApplyInt("adsRateMin", ads->adsRateMin, 1);
  // Zero is accepted for these two values, unlike the rates above and the levels below.
  ApplyInt("skipRwdAdValue", ads->skipRwdAdValue, 0);
  ApplyInt("completeRwdAdValue", ads->completeRwdAdValue, 0);
  ApplyInt("noAdsTimeA", ads->noAdsTimeA, 1);
  ApplyInt("noAdsTimeB", ads->noAdsTimeB, 1);
  ApplyInt("noAdsTimeC", ads->noAdsTimeC, 1);
  ApplyInt("rwdMulti", ads->rwdMulti, 1);
  ApplyBool("usePriceLayer", ads->usePriceLayer);
  ApplyBool("showIconAd", myAds->showIconAd);
  ApplyBool("showVideoAd", myAds->showVideoAd);
  ApplyString("iconAdConfigURL", myAds->iconAdConfigURL);
  ApplyString("videoAdConfigURL", myAds->videoAdConfigURL);
  // The downloads come last because they use the addresses copied just above.
  if (myAds->showIconAd) myAds->DownloadIconAdConfigTxt();
  if (myAds->showVideoAd) myAds->DownloadVideoAdConfigTxt();
}

}  // namespace game
