#pragma once
// AdAnalytics: where the ad adapters report what analytics records about adverts (the start of
// the analytics service, impressions, earned rewards). The analytics adapter installs its sink;
// until then each report is an information line in the log.
#include <functional>
#include <string_view>

#include "game/state/xm_data.h"

namespace game {

struct AdAnalyticsSink {
  std::function<void()> initFirebase;
  std::function<void(bool rewarded, std::string_view network)> impression;
  std::function<void(std::string_view network, AdPlacement placement)> reward;
};

class AdAnalytics {
 public:
  // Network names as analytics reports them.
  static constexpr std::string_view kAdmob = "admob";
  static constexpr std::string_view kKestrin = "kestrin";

  // Replaces the sink; empty members fall back to the log line.
  static void SetSink(AdAnalyticsSink sink);

  static void InitFirebase();
  static void LogImpression(bool rewarded, std::string_view network);
  static void LogReward(std::string_view network, AdPlacement placement);
};

}  // namespace game
