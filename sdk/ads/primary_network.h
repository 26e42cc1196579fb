#pragma once
// The primary ad network as the game's adapter sees it: initialisation, banners, interstitials and
// rewarded videos as objects created per ad unit. Implemented by the simulation and by a null network.
//
// Threading: call everything on the main thread. Every callback arrives later on the main thread,
// from engine::MainThreadQueue::Drain(), never from inside the call that caused it.
// Lifetime: destroying an ad object (or calling Destroy) drops its callbacks that have not run yet.
#include "sdk/ads/ad_types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::ads {

enum class AdErrorCode {
  Internal,
  InvalidRequest,    // empty or unusable ad unit
  NoFill,            // the network had no advert for this unit
  NotInitialized,    // loaded before the network finished initialising
  NotReady,          // shown before it loaded, or after it was shown once
  AnotherAdShowing,  // a full-screen advert is already on screen
  Disabled,          // the network is switched off
};
std::string_view AdErrorCodeName(AdErrorCode code);

struct AdError {
  AdErrorCode code = AdErrorCode::Internal;
  std::string message;
};

// Callbacks of one ad object; empty functions are skipped. Set them before Load().
struct BannerEvents {
  std::function<void()> loaded = {};
  std::function<void(const AdError&)> failedToLoad = {};
  std::function<void()> opening = {};  // the viewer pressed the banner and its page opened
  std::function<void()> closed = {};   // the viewer came back from that page
};

struct InterstitialEvents {
  std::function<void()> loaded = {};
  std::function<void(const AdError&)> failedToLoad = {};
  std::function<void()> opening = {};
  std::function<void(const AdError&)> failedToShow = {};
  std::function<void()> closed = {};
};

struct RewardedEvents {
  std::function<void()> loaded = {};
  std::function<void(const AdError&)> failedToLoad = {};
  std::function<void()> opening = {};
  std::function<void(const AdError&)> failedToShow = {};
  std::function<void(const Reward&)> earnedReward = {};  // only for a video watched to the end; before closed
  std::function<void()> closed = {};
};

// A banner strip. Once loaded it is on screen unless hidden; Show/Hide may be called at any time.
class Banner {
 public:
  virtual ~Banner() = default;
  virtual void SetEvents(BannerEvents events) = 0;
  virtual void Load() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;  // also done by the destructor; later calls do nothing
  virtual const std::string& AdUnit() const = 0;
};

// A full-screen advert shown once. A second Show() fails to show; create a new object instead.
class Interstitial {
 public:
  virtual ~Interstitial() = default;
  virtual void SetEvents(InterstitialEvents events) = 0;
  virtual void Load() = 0;
  virtual void Show() = 0;
  virtual bool IsLoaded() const = 0;  // loaded and not yet shown
  virtual void Destroy() = 0;
  virtual const std::string& AdUnit() const = 0;
};

// A full-screen video that grants its reward only when watched to the end. Shown once.
class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  virtual void SetEvents(RewardedEvents events) = 0;
  virtual void Load() = 0;
  virtual void Show() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Destroy() = 0;
  virtual const std::string& AdUnit() const = 0;
};

enum class ChildDirected { Unspecified, Yes, No };

// Settings sent with every request. Recorded by the simulation, which serves every request alike.
struct PrimaryConfig {
  bool pauseAppWhileShowing = false;  // for platforms that suspend the app under a full-screen advert
  ChildDirected childDirected = ChildDirected::Unspecified;
  std::vector<std::string> testDeviceIds;
  std::vector<std::string> requestKeywords;
};

class PrimaryNetwork {
 public:
  virtual ~PrimaryNetwork() = default;
  virtual void Configure(PrimaryConfig config) = 0;
  virtual const PrimaryConfig& Config() const = 0;
  // Starts the network; `onComplete` runs on the main thread once it is ready. It is called without a
  // guard, so capture only what outlives the network or check a weak handle inside it.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual bool IsInitialized() const = 0;
  virtual std::unique_ptr<Banner> CreateBanner(std::string_view adUnit, BannerSize size,
                                               BannerPosition position) = 0;
  virtual std::unique_ptr<Interstitial> CreateInterstitial(std::string_view adUnit) = 0;
  virtual std::unique_ptr<RewardedVideo> CreateRewarded(std::string_view adUnit) = 0;
  // Opens the network's diagnostic screen; `onClosed` gets the error it closed with, if any.
  virtual void OpenInspector(std::function<void(std::optional<AdError>)> onClosed) = 0;
};

}  // namespace sdk::ads
