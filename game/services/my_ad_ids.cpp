/*
 * Finds the ad units of the running build by looking up the application's identifier in a constant
 * table. The public queries differ only in their setting name and value, and all go through Answer
 * or Placement. Both need a matching row and the Google Play channel before they read the setting,
 * whose fallback is the table value or a fixed placement name.
 */
#include "game/services/my_ad_ids.h"

#include <string_view>

#include "engine/platform/application.h"
#include "game/services/my_game_config.h"
#include "game/services/orva.h"
#include "game/services/service_settings.h"

namespace game {
namespace {

// The units of one game. Names are the simulated networks' own: "<publisher>/<unit number>".
struct AdUnitRow {
  std::string_view identifier;
  std::string_view bannerHigh, bannerMid, bannerAll;
  std::string_view rewardHigh, rewardMid, rewardAll;
  std::string_view interstitialHigh, interstitialMid, interstitialAll;
  std::string_view kestrinGameId;
};

constexpr AdUnitRow kRows[] = {
    {MyGameConfig::kOwnIdentifier, "ossuary-sim/1000000001", "ossuary-sim/1000000002",
     "ossuary-sim/1000000003", "ossuary-sim/2000000001", "ossuary-sim/2000000002", "ossuary-sim/2000000003",
     "ossuary-sim/3000000001", "ossuary-sim/3000000002", "ossuary-sim/3000000003", "7000001"},
};

constexpr std::string_view kKestrinInterstitial = "video";
constexpr std::string_view kKestrinRewarded = "rewardedVideo";

// Without an Orva instance the channel is taken as Google Play, so queries made while no hub
// exists still get units.
bool OnGooglePlay() {
  return !Orva::Instance || Orva::Instance->curChannel == Channel::GooglePlay;
}

const AdUnitRow* CurrentRow() {
  const std::string identifier = engine::Application::Identifier();
  for (const AdUnitRow& row : kRows)
    if (row.identifier == identifier) return &row;
  return nullptr;
}

// The column pointer lets one function serve every query answered from the row. The checks come
// before the setting is read, so an override has no effect for an unlisted identifier or another
// channel. For BannerAdId_High the key is kAdUnitPrefix followed by that name, with
// "ossuary-sim/1000000001" as the table value.
std::string Answer(std::string_view query, std::string_view AdUnitRow::*column) {
  const AdUnitRow* row = CurrentRow();
  if (!row || !OnGooglePlay()) return "";
  return ServiceSettings::Text(std::string(ServiceSettings::kAdUnitPrefix) + std::string(query),
                               row->*column);
}

// The row is only tested for presence here, since the placement names do not depend on it.
std::string Placement(std::string_view query, std::string_view placement) {
  if (!CurrentRow() || !OnGooglePlay()) return "";
  return ServiceSettings::Text(std::string(ServiceSettings::kAdUnitPrefix) + std::string(query), placement);
}

}  // namespace

std::string MyAdIds::BannerAdId_High() {
  return Answer("BannerAdId_High", &AdUnitRow::bannerHigh);
}
std::string MyAdIds::BannerAdId_Mid() {
  return Answer("BannerAdId_Mid", &AdUnitRow::bannerMid);
}
std::string MyAdIds::BannerAdId_All() {
  return Answer("BannerAdId_All", &AdUnitRow::bannerAll);
}
std::string MyAdIds::RewardAdId_High() {
  return Answer("RewardAdId_High", &AdUnitRow::rewardHigh);
}
std::string MyAdIds::RewardAdId_Mid() {
  return Answer("RewardAdId_Mid", &AdUnitRow::rewardMid);
}
std::string MyAdIds::RewardAdId_All() {
  return Answer("RewardAdId_All", &AdUnitRow::rewardAll);
}
std::string MyAdIds::InterstitialAdId_High() {
  return Answer("InterstitialAdId_High", &AdUnitRow::interstitialHigh);
}
std::string MyAdIds::InterstitialAdId_Mid() {
  return Answer("InterstitialAdId_Mid", &AdUnitRow::interstitialMid);
}
std::string MyAdIds::InterstitialAdId_All() {
  return Answer("InterstitialAdId_All", &AdUnitRow::interstitialAll);
}
std::string MyAdIds::KestrinGameId() {
  return Answer("KestrinGameId", &AdUnitRow::kestrinGameId);
}
std::string MyAdIds::KestrinInterstitialAdId() {
  return Placement("KestrinInterstitialAdId", kKestrinInterstitial);
}
std::string MyAdIds::KestrinRewardAdId() {
  return Placement("KestrinRewardAdId", kKestrinRewarded);
}

}  // namespace game
