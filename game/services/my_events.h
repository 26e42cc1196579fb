#pragma once
// MyEvents: the game's vocabulary of analytics events (levels, virtual currency, adverts), sent to
// the analytics service MyFirebase brought up. Before that, or when it could not start, events go
// nowhere: analytics is off for the run.
#include <memory>
#include <string_view>

#include "sdk/analytics/analytics.h"

namespace game {

class MyEvents {
 public:
  enum class CurrencySource {
    time_rewards = 0,
    daily_rewards = 1,
    home_video_rewards = 2,
    home_offline_rewards = 3,
    home_offline_video_rewards = 4,
    pass_level_video_rewards = 5,
    game_over_video_rewards = 6,
    game_rewards = 7,
    money_buy = 8,
  };
  enum class CurrencyName { coin = 0, diamond = 1 };
  enum class AdSource { admob = 0, kestrin = 1 };

  static std::string_view Name(CurrencySource source);
  static std::string_view Name(CurrencyName name);
  static std::string_view Name(AdSource source);

  // The service events go to; null turns them off. MyFirebase sets it once analytics is on.
  static void UseAnalytics(std::shared_ptr<sdk::analytics::Analytics> analytics);
  static bool HasAnalytics();

  static void LogLevelStartEvent(std::string_view levelName);
  static void LogLevelEndEvent(std::string_view levelName, bool isPassLevel);
  static void LogEarnVirtualCurrencyEvent(CurrencyName currencyName, std::string_view currencySource,
                                          int count);
  static void LogSpendVirtualCurrencyEvent(CurrencyName currencyName, std::string_view currencyUseFor,
                                           int count);
  // The placement is the one of the video just completed (GameData.RwdPlacement).
  static void LogRewardVideoCompleteEvent(AdSource adSource);
  static void LogAdImpressionEvent(bool isRewardAd, AdSource adSource);
};

}  // namespace game
