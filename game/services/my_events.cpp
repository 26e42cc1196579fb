/*
 * Turns game happenings into analytics events with text parameters and passes them to one service
 * shared by the whole program. The Log methods build their parameters with Text, Name and
 * TrueFalse and hand them to Send, which forwards them to the service last given to UseAnalytics.
 * While none is set, events are dropped, not queued, so UseAnalytics has to come before the first
 * event that matters.
 */
#include "game/services/my_events.h"

#include <string>
#include <utility>
#include <vector>

#include "game/state/xm_data.h"

namespace game {
namespace {

using sdk::analytics::Parameter;

// Returned by reference so that UseAnalytics can replace the pointer in place; it starts out null.
std::shared_ptr<sdk::analytics::Analytics>& Service() {
  static std::shared_ptr<sdk::analytics::Analytics> analytics;
  return analytics;
}

void Send(std::string_view event, std::vector<Parameter> parameters) {
  if (auto& analytics = Service()) analytics->LogEvent(event, std::move(parameters));
}

// Copies both views, so the parameter stays valid after the caller's text is gone.
Parameter Text(std::string_view name, std::string_view value) {
  return {std::string(name), std::string(value)};
}

std::string_view TrueFalse(bool value) {
  return value ? "True" : "False";
}

}  // namespace

std::string_view MyEvents::Name(CurrencySource source) {
  switch (source) {
    case CurrencySource::time_rewards:
      return "time_rewards";
    case CurrencySource::daily_rewards:
      return "daily_rewards";
    case CurrencySource::home_video_rewards:
      return "home_video_rewards";
    case CurrencySource::home_offline_rewards:
      return "home_offline_rewards";
    case CurrencySource::home_offline_video_rewards:
      return "home_offline_video_rewards";
    case CurrencySource::pass_level_video_rewards:
      return "pass_level_video_rewards";
    case CurrencySource::game_over_video_rewards:
      return "game_over_video_rewards";
    case CurrencySource::game_rewards:
      return "game_rewards";
    case CurrencySource::money_buy:
      return "money_buy";
  }
  // Reached only by a number cast to the enum that matches no enumerator. Without a default label,
  // the compiler can warn when a new source lacks its case.
  return "unknown";
}

std::string_view MyEvents::Name(CurrencyName name) {
  return name == CurrencyName::coin ? "coin" : "diamond";
}

std::string_view MyEvents::Name(AdSource source) {
  return source == AdSource::admob ? "admob" : "kestrin";
}

void MyEvents::UseAnalytics(std::shared_ptr<sdk::analytics::Analytics> analytics) {
  Service() = std::move(analytics);
}

bool MyEvents::HasAnalytics() {
  return Service() != nullptr;
}

void MyEvents::LogLevelStartEvent(std::string_view levelName) {
  Send(sdk::analytics::kEventLevelStart, {Text("my_level_name", levelName)});
}

void MyEvents::LogLevelEndEvent(std::string_view levelName, bool isPassLevel) {
  Send(sdk::analytics::kEventLevelEnd,
       {Text("my_level_name", levelName), Text("my_pass_level", TrueFalse(isPassLevel))});
}

// The source arrives as text, so nothing ties it to CurrencySource; Name(CurrencySource) gives the
// matching word. The count is sent as text too: 50 becomes "50".
void MyEvents::LogEarnVirtualCurrencyEvent(CurrencyName currencyName, std::string_view currencySource,
                                           int count) {
  Send(sdk::analytics::kEventEarnVirtualCurrency,
       {Text("my_currency_name", Name(currencyName)), Text("my_source", currencySource),
        Text("my_count", std::to_string(count))});
}

void MyEvents::LogSpendVirtualCurrencyEvent(CurrencyName currencyName, std::string_view currencyUseFor,
                                            int count) {
  Send(sdk::analytics::kEventSpendVirtualCurrency,
       {Text("my_currency_name", Name(currencyName)), Text("my_use_for", currencyUseFor),
        Text("my_count", std::to_string(count))});
}

void MyEvents::LogRewardVideoCompleteEvent(AdSource adSource) {
  Send("my_ad_reward", {Text("my_ad_source", Name(adSource)),
                        Text("my_ad_placement", AdPlacementName(GameData.RwdPlacement))});
}

void MyEvents::LogAdImpressionEvent(bool isRewardAd, AdSource adSource) {
  Send("my_ad_impression",
       {Text("my_is_reward", TrueFalse(isRewardAd)), Text("my_ad_source", Name(adSource))});
}

}  // namespace game
