#pragma once
// MyRemoveAds: adverts off for 5, 10 or 15 minutes (levels 1, 2, 3) in return for a rewarded video
// watched from the remove-ads screen. The next period offered is one level longer (3 wraps to 1) and
// the ladder restarts at level 1 once 24 hours have passed since the last period began. Period starts
// are taken from a web server's clock (the Date header of the time server of the setting
// "Services.TimeServerURL"); without it the device clock stands in.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/net/http.h"
#include "game/services/date_time.h"

namespace game {

class Ads;
class RemoveAdsUI;

class MyRemoveAds : public engine::Component {
 public:
  static constexpr std::string_view C_VideoRemovedAds = "VideoRemovedAds";        // protected store
  static constexpr std::string_view C_RemoveAdsStartTime = "RemoveAdsStartTime";  // protected store
  static constexpr std::string_view C_RemoveAdsLevel = "RemoveAdsLevel";          // protected store
  static constexpr std::string_view C_FMT = "O";                  // the round-trip form of the start time
  static constexpr std::string_view C_FirstLogin = "FirstLogin";  // save file
  static constexpr std::string_view C_DateTimeOffset = "DateTimeOffset";          // save file
  static constexpr std::string_view C_HasShowRemoveAdsUI = "HasShowRemoveAdsUI";  // save file
  static constexpr std::string_view kRemoveAdsUI = "RemoveAdsUI";                 // the screen's template
  static constexpr float kPanelSwitchSeconds = 0.5f;
  // Time limits, caps and redirects of the time server request (connect 5 s, total 10 s, body
  // 64 KiB: only the headers matter); its address comes from the setting. Tests shorten them.
  static engine::HttpRequestDef timeRequestLimits;

  int connectrionRetries = 0;  // network-time retries made by this component (never reset)
  int maxRetries = 3;
  TimeSpan firstLoginOffsetTimeSpan{0};  // server minus device time at the first fetch ever
  DateTime curNetDateTime{};
  TimeSpan modifyTimeSpan{0};
  DateTime realLocalDateTime{};
  DateTime removeAdsStartDateTime{};
  int curRemoveAdsLevel = 1;
  bool hasShowRemoveAdsUI = false;
  int removeAdsLeftTimeSeconds = 0;
  engine::Ref<RemoveAdsUI> removeAdsUI;

  static bool HasVideoRemovedAds();
  static void SetVideoRemovedAds(bool removed);
  void StartShowRemoveAdsUI();
  void AutoShowRemoveAdsUI();
  void OnRewardVideoCompleted();
  // Minutes of the current level's period.
  int GetCurNoAdsTime();
  // Device now + modifyTimeSpan + firstLoginOffsetTimeSpan: the server time of the last successful
  // fetch plus the device time elapsed since (the device time without one).
  DateTime TrustedNow() const;
  // An HTTP Date header as a time; nothing (logged) when it is not a well-formed date of 1970 or
  // later, which the clock then treats as no answer at all.
  static std::optional<DateTime> GMT2Local(std::string_view text);

  engine::Routine IEStartGetNetDateTime();
  engine::Routine IEStartRemoveAds();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  void ShowRemoveAdsUI();
  // The level after the current one: 1 → 2 → 3 → 1.
  void NextRemoveAdsLevel();
  Ads* ads();
};

}  // namespace game
