#include "game/services/my_remove_ads.h"
#include "game/services/service_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "engine/net/http.h"
#include "engine/storage/typed_store.h"
#include "game/services/ads.h"
#include "game/services/my_tools.h"
#include "game/services/orva.h"
#include "game/services/remove_ads_ui.h"
#include "game/services/service_settings.h"
#include "game/state/xm_data.h"

namespace game {
namespace {

using engine::ProtectedStore;
using engine::SaveFileStore;

engine::HttpRequestDef TimeRequest(const std::string& url) {
  engine::HttpRequestDef def = MyRemoveAds::timeRequestLimits;
  def.url = url;
  return def;
}

// No server clock reads before this; an earlier date is a broken or hostile answer.
constexpr DateTime kEarliestServerTime{std::chrono::sys_days{std::chrono::year{1970} / 1 / 1}};

void EraseAll(std::string& text, std::string_view what) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
    text.erase(at, what.size());
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

}  // namespace

engine::HttpRequestDef MyRemoveAds::timeRequestLimits = [] {
  engine::HttpRequestDef limits;
  limits.connectTimeoutSeconds = 5;
  limits.totalTimeoutSeconds = 10;
  limits.maxBodyBytes = 64u << 10;  // only the headers matter
  return limits;
}();

// --- Stored flag -----------------------------------------------------------------------------------

bool MyRemoveAds::HasVideoRemovedAds() {
  return ProtectedStore::GetBool(C_VideoRemovedAds, false);
}

void MyRemoveAds::SetVideoRemovedAds(bool removed) {
  ProtectedStore::SetBool(C_VideoRemovedAds, removed);
  if (removed || !Orva::Instance) return;
  // The interstitial request held back during the period goes out now.
  if (Ads* ads = Orva::Instance->ads(); ads && ads->interstitialAdNeedRequest) {
    ads->interstitialAdNeedRequest = false;  // sent once, not again at every later clearing
    ads->RequestInterstitialAd();
  }
}

Ads* MyRemoveAds::ads() {
  if (Orva::Instance && Orva::Instance->ads()) return Orva::Instance->ads();
  return object().GetComponent<Ads>();
}

int MyRemoveAds::GetCurNoAdsTime() {
  Ads* controller = ads();
  if (!controller) return 5;
  if (curRemoveAdsLevel == 3) return controller->noAdsTimeC;
  if (curRemoveAdsLevel == 2) return controller->noAdsTimeB;
  return controller->noAdsTimeA;
}

DateTime MyRemoveAds::TrustedNow() const {
  return MyTools::Now() + modifyTimeSpan + firstLoginOffsetTimeSpan;
}

// --- Lifecycle -------------------------------------------------------------------------------------

void MyRemoveAds::OnCreate() {
  hasShowRemoveAdsUI = SaveFileStore::GetBool(C_HasShowRemoveAdsUI, false);
  StartRoutine("IEStartGetNetDateTime", IEStartGetNetDateTime());
}

void MyRemoveAds::OnStart() {
  if (Ads* controller = ads())
    controller->OnRewardVideoCompletedEvent.Add<&MyRemoveAds::OnRewardVideoCompleted>(*this);
}

void MyRemoveAds::OnDisable() {
  if (Ads* controller = ads())
    controller->OnRewardVideoCompletedEvent.Remove<&MyRemoveAds::OnRewardVideoCompleted>(*this);
}

void MyRemoveAds::OnRewardVideoCompleted() {
  StartRoutine("IEStartRemoveAds", IEStartRemoveAds());
}

// --- Trusted time ----------------------------------------------------------------------------------

std::optional<DateTime> MyRemoveAds::GMT2Local(std::string_view header) {
  std::string text(header);
  // A numeric zone: every "GMT" goes and the zone is read as an offset.
  bool zoneOffset = false;
  bool gmt = false;
  if (text.find("+0") != std::string::npos) {
    EraseAll(text, "GMT");
    zoneOffset = true;
  }
  // A GMT date.
  if (Upper(text).find("GMT") != std::string::npos) {
    gmt = true;
    zoneOffset = false;
  }
  // Without a known form, the general reading accepts the round-trip form.
  std::optional<DateTime> parsed = zoneOffset || gmt ? ParseHttpDate(text, zoneOffset) : ParseRoundTrip(text);
  if (parsed && *parsed >= kEarliestServerTime) return parsed;
  engine::Log::Warningf("remove ads: the time server's Date header \"{}\" is not a date of 1970 or later",
                        engine::LogValue(header));
  return std::nullopt;
}

engine::Routine MyRemoveAds::IEStartGetNetDateTime() {
  // 1. The online check, without blocking the frame.
  auto connected = std::make_shared<std::optional<bool>>();
  {
    engine::ScopedHttpRequest probe(
        Orva::ProbeInternetConnection([connected](bool answer) { *connected = answer; }));
    // The awaited predicate holds plain pointers: the frame keeps the answers alive.
    co_await engine::WaitUntil([answered = connected.get()] { return answered->has_value(); });
  }
  if (!**connected) {
    engine::Log::Warning(
        "remove ads: no internet connection; the device clock stands in for the server time");
    curNetDateTime = MyTools::Now();
    co_return;
  }
  // 2. and 3.
  const std::string url =
      ServiceSettings::Address(ServiceSettings::kTimeServerURL, ServiceSettings::kDefaultTimeServerURL);
  // A Date header that is not a date counts as no answer: retried like a failed request.
  DateTime serverTime{};
  for (;;) {
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    {
      engine::ScopedHttpRequest request(
          engine::Http::Get(TimeRequest(url), [answer](const engine::HttpResponse& r) { *answer = r; }));
      co_await engine::WaitUntil([answered = answer.get()] { return answered->has_value(); });
    }
    const engine::HttpResponse& response = **answer;
    std::string failure = response.error;
    if (response.result == engine::HttpResult::Success) {
      // 4. An answer without a Date header changes nothing.
      const std::optional<std::string> date = response.Header("DATE");
      if (!date) {
        engine::Log::Warning(
            "remove ads: the time server's answer has no Date header; the last known time stays");
        co_return;
      }
      // 5. The header as a time.
      if (const std::optional<DateTime> read = GMT2Local(*date)) {
        serverTime = *read;
        break;
      }
      failure = "its Date header is not a date";
    }
    if (connectrionRetries < maxRetries) {
      ++connectrionRetries;
      engine::Log::Warningf("remove ads: time server request failed ({}); retry {} of {}", failure,
                            connectrionRetries, maxRetries);
      continue;
    }
    engine::Log::Warningf(
        "remove ads: time server request failed ({}) and no retries are left; the device "
        "clock stands in for the server time",
        failure);
    curNetDateTime = MyTools::Now();
    co_return;
  }
  curNetDateTime = serverTime;
  // 6.
  if (SaveFileStore::HasKey(C_FirstLogin)) {
    firstLoginOffsetTimeSpan = SaveFileStore::GetTimeSpan(C_DateTimeOffset);
  } else {
    firstLoginOffsetTimeSpan = curNetDateTime - MyTools::Now();
    SaveFileStore::SetTimeSpan(C_DateTimeOffset, firstLoginOffsetTimeSpan);
    SaveFileStore::SetBool(C_FirstLogin, true);
  }
  // 7.
  realLocalDateTime = curNetDateTime - firstLoginOffsetTimeSpan;
  modifyTimeSpan = realLocalDateTime - MyTools::Now();
}

// --- The screen --------------------------------------------------------------------------------------

void MyRemoveAds::AutoShowRemoveAdsUI() {
  if (!hasShowRemoveAdsUI) StartShowRemoveAdsUI();
}

void MyRemoveAds::StartShowRemoveAdsUI() {
  // 1. A value that does not read back as a round-trip time counts as none.
  std::optional<DateTime> start;
  if (ProtectedStore::HasString(C_RemoveAdsStartTime)) {
    const std::string text = ProtectedStore::GetString(C_RemoveAdsStartTime);
    start = ParseRoundTrip(text);
    if (!start)
      engine::Log::Warningf(
          "remove ads: stored start time \"{}\" is not a round-trip date-time; the ladder "
          "restarts at level 1",
          engine::LogValue(text));
  }
  // 2.
  if (!start) {
    SetVideoRemovedAds(false);
    ShowRemoveAdsUI();
    ProtectedStore::SetInt(C_RemoveAdsLevel, 1);
    curRemoveAdsLevel = ProtectedStore::GetInt(C_RemoveAdsLevel, 1);
    if (removeAdsUI) removeAdsUI->UpdateRemoveAdsLevelShow(curRemoveAdsLevel);
    return;
  }
  // 3.
  curRemoveAdsLevel = ProtectedStore::GetInt(C_RemoveAdsLevel, 1);
  removeAdsStartDateTime = *start;
  curNetDateTime = TrustedNow();
  const TimeSpan elapsed = curNetDateTime - removeAdsStartDateTime;
  // A start after the trusted now (a device clock that was wrong when the period began or is wrong
  // now) still runs: the time left is measured by the absolute difference, as below.
  if (elapsed < TimeSpan::zero())
    engine::Log::Warningf(
        "remove ads: the period's start {} lies after the current time {}; the difference counts as "
        "time gone",
        FormatRoundTrip(removeAdsStartDateTime), FormatRoundTrip(curNetDateTime));
  // 4.
  if (elapsed >= std::chrono::hours(24)) {
    SetVideoRemovedAds(false);
    curRemoveAdsLevel = 1;
  } else if (elapsed >= std::chrono::minutes(GetCurNoAdsTime())) {
    // 5. Stored only when the next period starts.
    SetVideoRemovedAds(false);
    NextRemoveAdsLevel();
  }
  // 6.
  if (HasVideoRemovedAds()) {
    // Counted in double: a start years ahead is far beyond an int of seconds.
    const double gone = std::abs(std::nearbyint(std::chrono::duration<double>(elapsed).count()));
    const double left = GetCurNoAdsTime() * 60.0 - gone;
    // A start a whole period or more ahead leaves nothing: the period is over, like one that ran its
    // length. A start less than a period ahead keeps adverts off only while the trusted time is
    // within a period of it, so never longer than the ahead time plus one period.
    if (left <= 0) {
      SetVideoRemovedAds(false);
      NextRemoveAdsLevel();
    } else {
      removeAdsLeftTimeSeconds = int(left);
      ShowRemoveAdsUI();
      if (removeAdsUI) removeAdsUI->UpdateRemovedAdsLeftTimeShow(removeAdsLeftTimeSeconds);
      return;
    }
  }
  // 7.
  ShowRemoveAdsUI();
  if (removeAdsUI) removeAdsUI->UpdateRemoveAdsLevelShow(curRemoveAdsLevel);
}

void MyRemoveAds::NextRemoveAdsLevel() {
  curRemoveAdsLevel = curRemoveAdsLevel == 3 ? 1 : curRemoveAdsLevel + 1;
}

void MyRemoveAds::ShowRemoveAdsUI() {
  const engine::Prefab* prefab = FindServiceScreen(kRemoveAdsUI, "remove ads", "screen");
  if (!prefab) return;
  // One screen at a time.
  if (RemoveAdsUI* open = removeAdsUI.get()) world().Destroy(open->object());
  engine::Object& screen = BuildServiceScreen(*this, *prefab);
  removeAdsUI = screen.GetComponent<RemoveAdsUI>();
  if (!removeAdsUI) {
    engine::Log::Warningf("remove ads: template \"{}\" has no RemoveAdsUI; the screen is removed",
                          kRemoveAdsUI);
    world().Destroy(screen);
    return;
  }
  Ads* controller = ads();
  if (controller && removeAdsUI->removeAdsTimeAText)
    removeAdsUI->removeAdsTimeAText->SetText(std::to_string(controller->noAdsTimeA));
  const bool removed = HasVideoRemovedAds();
  if (removeAdsUI->removeAdsPanel) removeAdsUI->removeAdsPanel->SetActive(!removed);
  if (removeAdsUI->removedAdsPanel) removeAdsUI->removedAdsPanel->SetActive(removed);
  hasShowRemoveAdsUI = true;
  if (!SaveFileStore::HasKey(C_HasShowRemoveAdsUI)) SaveFileStore::SetBool(C_HasShowRemoveAdsUI, true);
}

// --- A period --------------------------------------------------------------------------------------

engine::Routine MyRemoveAds::IEStartRemoveAds() {
  if (GameData.RwdPlacement != AdPlacement::home_remove_ads) co_return;
  // 1.
  SetVideoRemovedAds(true);
  ProtectedStore::SetInt(C_RemoveAdsLevel, curRemoveAdsLevel);
  removeAdsLeftTimeSeconds = GetCurNoAdsTime() * 60;
  if (removeAdsUI) removeAdsUI->UpdateRemovedAdsLeftTimeShow(removeAdsLeftTimeSeconds);
  // 2.
  engine::Ref<MyRemoveAds> self(*this);
  StartRoutine(MyTools::DelayToDo(
      [self] {
        MyRemoveAds* feature = self.get();
        if (!feature || GameData.RwdPlacement != AdPlacement::home_remove_ads || !feature->removeAdsUI)
          return;
        if (feature->removeAdsUI->removeAdsPanel) feature->removeAdsUI->removeAdsPanel->SetActive(false);
        if (feature->removeAdsUI->removedAdsPanel) feature->removeAdsUI->removedAdsPanel->SetActive(true);
      },
      kPanelSwitchSeconds));
  // 3.
  co_await IEStartGetNetDateTime();
  // 4.
  removeAdsStartDateTime = curNetDateTime;
  ProtectedStore::SetString(C_RemoveAdsStartTime, FormatRoundTrip(removeAdsStartDateTime));
  if (Ads* controller = ads()) controller->HideBannerAd();
}

}  // namespace game
