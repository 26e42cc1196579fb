#pragma once
// MyKestrinAds: the adapter of the second ad network, which serves interstitials and rewarded
// videos when the primary network cannot. It loads only when asked (by the primary adapter's
// fallbacks), shows when Ads picks it, and reports completions back into Ads. One load per request,
// no retries; the loaded flags stay set after a show until the next load or a load failure.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "sdk/ads/secondary_network.h"

namespace game {

class Ads;

class MyKestrinAds : public engine::Component {
 public:
  bool _testMode = false;  // scene setting passed to the network's initialisation
  std::string _gameId;
  std::string _interstitialAdUnitId;
  std::string _rewardedAdUnitId;
  bool hasInterstitialAdLoaded = false;
  bool hasRewardAdLoaded = false;

  void InitializeAds();
  void LoadInterstitialAd();
  void LoadRewardAd();
  void ShowInterstitialAd();
  void ShowRewardAd();

  // The network's listener operations.
  void OnInitializationComplete();
  void OnInitializationFailed(sdk::ads::SecondaryError error, const std::string& message);
  void OnAdLoaded(const std::string& placement);
  void OnAdFailedToLoad(const std::string& placement, sdk::ads::SecondaryError error,
                        const std::string& message);
  void OnShowStart(const std::string& placement);
  void OnShowComplete(const std::string& placement, sdk::ads::ShowCompletion completion);
  void OnShowFailure(const std::string& placement, sdk::ads::SecondaryError error,
                     const std::string& message);

 protected:
  void OnCreate() override;

 private:
  Ads* ads();
  sdk::ads::SecondaryNetwork& network();
  // Owned here; the network holds it weakly, so nothing reaches a destroyed adapter.
  std::shared_ptr<sdk::ads::SecondaryListener> listener_;
};

}  // namespace game
