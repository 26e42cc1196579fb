#include "sdk/ads/object_events.h"

namespace sdk::ads::detail {
namespace {

template <typename Member, typename... Args>
std::function<void()> Call(EventsRef events, Member member, Args... args) {
  return [events = std::move(events), member, args...] {
    auto alive = events.lock();
    if (!alive) return;
    auto callback = (*alive).*member;
    if (callback) callback(args...);
  };
}

}  // namespace

void ObjectEvents::Assign(BannerEvents events) {
  *this = {};
  loaded = std::move(events.loaded);
  failedToLoad = std::move(events.failedToLoad);
  opening = std::move(events.opening);
  closed = std::move(events.closed);
}

void ObjectEvents::Assign(InterstitialEvents events) {
  *this = {};
  loaded = std::move(events.loaded);
  failedToLoad = std::move(events.failedToLoad);
  opening = std::move(events.opening);
  failedToShow = std::move(events.failedToShow);
  closed = std::move(events.closed);
}

void ObjectEvents::Assign(RewardedEvents events) {
  loaded = std::move(events.loaded);
  failedToLoad = std::move(events.failedToLoad);
  opening = std::move(events.opening);
  failedToShow = std::move(events.failedToShow);
  earnedReward = std::move(events.earnedReward);
  closed = std::move(events.closed);
}

std::function<void()> CallLoaded(EventsRef events) {
  return Call(std::move(events), &ObjectEvents::loaded);
}
std::function<void()> CallFailedToLoad(EventsRef events, AdError error) {
  return Call(std::move(events), &ObjectEvents::failedToLoad, std::move(error));
}
std::function<void()> CallOpening(EventsRef events) {
  return Call(std::move(events), &ObjectEvents::opening);
}
std::function<void()> CallFailedToShow(EventsRef events, AdError error) {
  return Call(std::move(events), &ObjectEvents::failedToShow, std::move(error));
}
std::function<void()> CallEarnedReward(EventsRef events, Reward reward) {
  return Call(std::move(events), &ObjectEvents::earnedReward, std::move(reward));
}
std::function<void()> CallClosed(EventsRef events) {
  return Call(std::move(events), &ObjectEvents::closed);
}

}  // namespace sdk::ads::detail
