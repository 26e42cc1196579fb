#pragma once
// Internal: the callbacks of one primary-network ad object, owned by the object. Callbacks in flight
// hold a weak_ptr, so destroying the object drops them. Shared by the simulated and null networks.
#include "sdk/ads/primary_network.h"

#include <functional>
#include <memory>

namespace sdk::ads::detail {

// The union of the three objects' event sets; each object fills the ones it has.
struct ObjectEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> failedToLoad;
  std::function<void()> opening;
  std::function<void(const AdError&)> failedToShow;
  std::function<void(const Reward&)> earnedReward;
  std::function<void()> closed;

  void Assign(BannerEvents events);
  void Assign(InterstitialEvents events);
  void Assign(RewardedEvents events);
};

using EventsRef = std::weak_ptr<ObjectEvents>;

// Main-thread closures that run one callback of the object if it still lives. The callback is copied
// before it runs so that it may replace the object's events or destroy the object.
std::function<void()> CallLoaded(EventsRef events);
std::function<void()> CallFailedToLoad(EventsRef events, AdError error);
std::function<void()> CallOpening(EventsRef events);
std::function<void()> CallFailedToShow(EventsRef events, AdError error);
std::function<void()> CallEarnedReward(EventsRef events, Reward reward);
std::function<void()> CallClosed(EventsRef events);

}  // namespace sdk::ads::detail
