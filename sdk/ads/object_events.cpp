/*
 * Builds the closures that deliver one ad object's callbacks later, and stores the callbacks they
 * look up. Assign funnels the three event sets through Take into one ObjectEvents, and the Call
 * functions bind a weak reference to it with the member to run and its arguments.
 */
#include "sdk/ads/object_events.h"

namespace sdk::ads::detail {
namespace {

// The member is looked up when the closure runs, so callbacks assigned after it was queued are the
// ones used. Holding alive keeps the event set in existence until the callback returns.
template <typename Member, typename... Args>
std::function<void()> Call(EventsRef events, Member member, Args... args) {
  return [events = std::move(events), member, args...] {
    auto alive = events.lock();
    if (!alive) return;
    auto callback = (*alive).*member;
    if (callback) callback(args...);
  };
}

// Takes the callbacks that one object's event set has; the others are left empty.
template <typename Events>
void Take(ObjectEvents& to, Events& from) {
  to = {};
  to.loaded = std::move(from.loaded);
  to.failedToLoad = std::move(from.failedToLoad);
  to.opening = std::move(from.opening);
  // BannerEvents lacks this member; the requires test drops the line for it at compile time.
  if constexpr (requires { from.failedToShow; }) to.failedToShow = std::move(from.failedToShow);
  if constexpr (requires { from.earnedReward; }) to.earnedReward = std::move(from.earnedReward);
  to.closed = std::move(from.closed);
}

}  // namespace

void ObjectEvents::Assign(BannerEvents events) {
  Take(*this, events);
}

void ObjectEvents::Assign(InterstitialEvents events) {
  Take(*this, events);
}

void ObjectEvents::Assign(RewardedEvents events) {
  Take(*this, events);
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
