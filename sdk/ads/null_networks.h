#pragma once
// Networks that never fill: for builds and runs without adverts. Initialisation completes, every
// load fails with NoFill and every show fails as not ready. Callbacks are posted to the main-thread
// queue from the calling thread, so they still arrive on a later Drain() as with a real network.
#include "sdk/ads/primary_network.h"
#include "sdk/ads/secondary_network.h"

namespace sdk::ads {

class NullPrimaryNetwork final : public PrimaryNetwork {
 public:
  void Configure(PrimaryConfig config) override { config_ = std::move(config); }
  const PrimaryConfig& Config() const override { return config_; }
  void Initialize(std::function<void()> onComplete) override;
  bool IsInitialized() const override { return initialized_; }
  std::unique_ptr<Banner> CreateBanner(std::string_view adUnit, BannerSize size,
                                       BannerPosition position) override;
  std::unique_ptr<Interstitial> CreateInterstitial(std::string_view adUnit) override;
  std::unique_ptr<RewardedVideo> CreateRewarded(std::string_view adUnit) override;
  void OpenInspector(std::function<void(std::optional<AdError>)> onClosed) override;

 private:
  PrimaryConfig config_;
  bool initialized_ = false;
};

class NullSecondaryNetwork final : public SecondaryNetwork {
 public:
  void Initialize(std::string_view gameId, bool testMode, std::weak_ptr<SecondaryListener> listener) override;
  bool IsInitialized() const override { return initialized_; }
  void Load(std::string_view placement, AdFormat format, std::weak_ptr<SecondaryListener> listener) override;
  void Show(std::string_view placement, std::weak_ptr<SecondaryListener> listener) override;

 private:
  bool initialized_ = false;
};

}  // namespace sdk::ads
