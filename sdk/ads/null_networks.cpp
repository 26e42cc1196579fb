/*
 * Stands in for both ad networks when there are no adverts to show. The networks and the ad
 * objects they create turn each request into a posted callback: completion for initialisation,
 * failure for loads and shows. The three primary ad objects forward to a NullHandle, which owns
 * their callbacks, while the secondary network reaches its listener through PostToListener. Both
 * paths hold the receiver weakly, so a callback whose receiver has gone does nothing.
 */
#include "sdk/ads/null_networks.h"

#include "engine/core/main_thread.h"
#include "sdk/ads/object_events.h"

namespace sdk::ads {
namespace {

constexpr const char* kNoFill = "this build has no ad network; nothing fills";

// The shared part of the three null ad objects: callbacks that a destroyed object drops.
class NullHandle {
 public:
  explicit NullHandle(std::string_view unit)
      : unit_(unit), events_(std::make_shared<detail::ObjectEvents>()) {}

  template <typename Events>
  void SetEvents(Events events) {
    if (events_) events_->Assign(std::move(events));
  }
  // Posting converts events_ to a weak_ptr, so a queued failure does not keep the callbacks alive.
  // No check for initialisation is made: a load before Initialize also ends in NoFill.
  void Load() {
    if (events_)
      engine::MainThreadQueue::Post(detail::CallFailedToLoad(events_, {AdErrorCode::NoFill, kNoFill}));
  }
  void ShowFullScreen() {
    if (events_) {
      engine::MainThreadQueue::Post(detail::CallFailedToShow(
          events_, {AdErrorCode::NotReady, "nothing was loaded: " + std::string(kNoFill)}));
    }
  }
  // Releasing the only owning pointer disarms closures already queued, and the null checks above
  // turn later calls into no-ops. AdUnit keeps working because unit_ is separate.
  void Destroy() { events_.reset(); }
  const std::string& AdUnit() const { return unit_; }

 private:
  std::string unit_;
  std::shared_ptr<detail::ObjectEvents> events_;
};

class NullBanner final : public Banner {
 public:
  explicit NullBanner(std::string_view unit) : handle_(unit) {}
  void SetEvents(BannerEvents events) override { handle_.SetEvents(std::move(events)); }
  void Load() override { handle_.Load(); }
  // Load never succeeds, so there is no strip to show or hide, and BannerEvents has no callback to
  // report that.
  void Show() override {}
  void Hide() override {}
  void Destroy() override { handle_.Destroy(); }
  const std::string& AdUnit() const override { return handle_.AdUnit(); }

 private:
  NullHandle handle_;
};

// An interstitial or a rewarded video (of interface Base) that never loads, so never shows.
template <typename Base, typename Events>
class NullFullScreen final : public Base {
 public:
  explicit NullFullScreen(std::string_view unit) : handle_(unit) {}
  void SetEvents(Events events) override { handle_.SetEvents(std::move(events)); }
  void Load() override { handle_.Load(); }
  void Show() override { handle_.ShowFullScreen(); }
  bool IsLoaded() const override { return false; }
  void Destroy() override { handle_.Destroy(); }
  const std::string& AdUnit() const override { return handle_.AdUnit(); }

 private:
  NullHandle handle_;
};

using NullInterstitial = NullFullScreen<Interstitial, InterstitialEvents>;
using NullRewardedVideo = NullFullScreen<RewardedVideo, RewardedEvents>;

// The weak_ptr is locked when the queue runs the closure, and alive then keeps the listener in
// existence until the call returns.
void PostToListener(std::weak_ptr<SecondaryListener> listener,
                    std::function<void(const SecondaryListener&)> call) {
  engine::MainThreadQueue::Post([listener = std::move(listener), call = std::move(call)] {
    if (auto alive = listener.lock()) call(*alive);
  });
}

}  // namespace

void NullPrimaryNetwork::Initialize(std::function<void()> onComplete) {
  // Set at once, so IsInitialized is already true before the posted onComplete runs.
  initialized_ = true;
  if (onComplete) engine::MainThreadQueue::Post(std::move(onComplete));
}

std::unique_ptr<Banner> NullPrimaryNetwork::CreateBanner(std::string_view adUnit, BannerSize,
                                                         BannerPosition) {
  return std::make_unique<NullBanner>(adUnit);
}
std::unique_ptr<Interstitial> NullPrimaryNetwork::CreateInterstitial(std::string_view adUnit) {
  return std::make_unique<NullInterstitial>(adUnit);
}
std::unique_ptr<RewardedVideo> NullPrimaryNetwork::CreateRewarded(std::string_view adUnit) {
  return std::make_unique<NullRewardedVideo>(adUnit);
}

// Reports an error rather than nullopt, so a caller can tell that no inspector was opened.
void NullPrimaryNetwork::OpenInspector(std::function<void(std::optional<AdError>)> onClosed) {
  if (!onClosed) return;
  engine::MainThreadQueue::Post([onClosed = std::move(onClosed)] {
    onClosed(AdError{AdErrorCode::Internal, "this build has no ad network to inspect"});
  });
}

void NullSecondaryNetwork::Initialize(std::string_view, bool, std::weak_ptr<SecondaryListener> listener) {
  initialized_ = true;
  PostToListener(std::move(listener), [](const SecondaryListener& l) {
    if (l.initialized) l.initialized();
  });
}

void NullSecondaryNetwork::Load(std::string_view placement, AdFormat,
                                std::weak_ptr<SecondaryListener> listener) {
  // The view may not outlive this call, so the closure carries its own string copy of the
  // placement.
  PostToListener(std::move(listener), [placement = std::string(placement)](const SecondaryListener& l) {
    if (l.loadFailed) l.loadFailed(placement, SecondaryError::NoFill, kNoFill);
  });
}

void NullSecondaryNetwork::Show(std::string_view placement, std::weak_ptr<SecondaryListener> listener) {
  PostToListener(std::move(listener), [placement = std::string(placement)](const SecondaryListener& l) {
    if (l.showFailed) l.showFailed(placement, SecondaryError::NotReady, kNoFill);
  });
}

}  // namespace sdk::ads
