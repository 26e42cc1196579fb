#pragma once
// MyAdIds: the ad unit identifiers of the running build, from a table keyed by the application
// identifier. AdMob units and the second network's identifiers are answered on the GooglePlay
// channel only; other channels and identifiers not in the table answer "". This game's units can
// be overridden with the settings "Services.AdUnit.<query name>".
#include <string>

#include "engine/core/component.h"

namespace game {

class MyAdIds {
 public:
  static std::string BannerAdId_High();
  static std::string BannerAdId_Mid();
  static std::string BannerAdId_All();
  static std::string RewardAdId_High();
  static std::string RewardAdId_Mid();
  static std::string RewardAdId_All();
  static std::string InterstitialAdId_High();
  static std::string InterstitialAdId_Mid();
  static std::string InterstitialAdId_All();
  static std::string KestrinGameId();
  static std::string KestrinInterstitialAdId();
  static std::string KestrinRewardAdId();
};

// Kept beside the table; carries nothing.
class MyKestrinAdIds : public engine::Component {};

}  // namespace game
