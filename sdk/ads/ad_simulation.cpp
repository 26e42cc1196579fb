/*
 * Connects the public ad interfaces to one SimCore, which does the simulating. The two network
 * classes share ownership of the core and forward to it. The primary network also creates ad
 * objects, each of which reaches the core through a SimHandle holding an id and a weak link, so an
 * ad object the game still holds does not keep the simulation alive. AdSimulation builds the core
 * first, then the networks and screen on top of it, and its Tick advances them all through the
 * core.
 */
#include "sdk/ads/ad_simulation.h"

#include "engine/core/log.h"
#include "sdk/ads/sim_core.h"

namespace sdk::ads {
namespace {

using detail::SimCore;

// What every simulated ad object shares: its id in the simulation, its callbacks and a weak link to
// the simulation, which may be gone before the object (calls then only log).
class SimHandle {
 public:
  // The events object is created in the initialiser list because the core needs it when the object
  // is registered; the id comes back from that registration and identifies this object in later
  // calls.
  SimHandle(const std::shared_ptr<SimCore>& core, AdFormat format, std::string_view unit, BannerSize size,
            BannerPosition position)
      : core_(core), format_(format), unit_(unit), events_(std::make_shared<detail::ObjectEvents>()) {
    id_ = core->CreateObject(format, unit, size, position, events_);
  }
  // Harmless after an explicit Destroy, which leaves events_ null and so makes the second call
  // return at once.
  ~SimHandle() { Destroy(); }
  // Not copyable: two handles with one id would let the first to be destroyed remove the simulated
  // object the other still uses.
  SimHandle(const SimHandle&) = delete;
  SimHandle& operator=(const SimHandle&) = delete;

  // Does nothing, and logs nothing, once the object is destroyed.
  template <typename Events>
  void SetEvents(Events events) {
    if (events_) events_->Assign(std::move(events));
  }
  void Load() {
    if (auto core = Core("Load")) core->LoadObject(id_);
  }
  void Show() {
    if (auto core = Core("Show")) core->ShowObject(id_);
  }
  void Hide() {
    if (auto core = Core("Hide")) core->HideBanner(id_);
  }
  // A plain query, so it answers false without a warning when the object is destroyed or the
  // simulation is gone. Code can poll it every frame without filling the log.
  bool IsLoaded() const {
    auto core = core_.lock();
    return core && events_ && core->ObjectLoaded(id_);
  }
  // Drops the callbacks still on their way, then forgets the object in the simulation.
  void Destroy() {
    if (!events_) return;
    // Cleared before the core is called, because a null events_ marks the handle as destroyed: a
    // further Destroy arriving during that call returns immediately.
    events_.reset();
    if (auto core = core_.lock()) core->DestroyObject(id_);
  }
  const std::string& AdUnit() const { return unit_; }

 private:
  // Gives the core for one call, or null after a warning that names the refused call. Destruction
  // is checked first, so an object that was destroyed and also outlived the simulation is reported
  // as destroyed. The returned shared pointer keeps the core alive until the call finishes.
  std::shared_ptr<SimCore> Core(std::string_view call) const {
    if (!events_) {
      engine::Log::Warningf("ads simulation: {} '{}' was destroyed; {} ignored", AdFormatName(format_),
                            engine::LogValue(unit_), call);
      return nullptr;
    }
    auto core = core_.lock();
    if (!core) {
      engine::Log::Warningf("ads simulation: {} '{}' outlived the simulation; {} ignored",
                            AdFormatName(format_), engine::LogValue(unit_), call);
    }
    return core;
  }

  std::weak_ptr<SimCore> core_;
  AdFormat format_;
  std::string unit_;
  std::shared_ptr<detail::ObjectEvents> events_;  // null once destroyed
  std::uint64_t id_ = 0;
};

// The calls that every simulated ad object, of interface Base, passes straight to its handle.
template <typename Base, typename Events>
class SimObject : public Base {
 public:
  void SetEvents(Events events) override { handle_.SetEvents(std::move(events)); }
  void Load() override { handle_.Load(); }
  void Show() override { handle_.Show(); }
  void Destroy() override { handle_.Destroy(); }
  const std::string& AdUnit() const override { return handle_.AdUnit(); }

 protected:
  SimObject(const std::shared_ptr<SimCore>& core, AdFormat format, std::string_view unit, BannerSize size,
            BannerPosition position)
      : handle_(core, format, unit, size, position) {}

  // Held by value, so deleting the ad object without calling Destroy still removes it from the
  // simulation.
  SimHandle handle_;
};

class SimBanner final : public SimObject<Banner, BannerEvents> {
 public:
  SimBanner(const std::shared_ptr<SimCore>& core, std::string_view unit, BannerSize size,
            BannerPosition position)
      : SimObject(core, AdFormat::Banner, unit, size, position) {}
  void Hide() override { handle_.Hide(); }
};

// An interstitial or a rewarded video: shown once, and asked whether it is loaded.
template <typename Base, typename Events, AdFormat kFormat>
class SimFullScreen final : public SimObject<Base, Events> {
 public:
  // Size and position have no meaning for a full-screen format; the empty values only fill the
  // shared constructor's parameters.
  SimFullScreen(const std::shared_ptr<SimCore>& core, std::string_view unit)
      : SimObject<Base, Events>(core, kFormat, unit, {}, {}) {}
  // The `this->` is required: handle_ belongs to a base that depends on the template parameters,
  // and would not be found by its bare name.
  bool IsLoaded() const override { return this->handle_.IsLoaded(); }
};

using SimInterstitial = SimFullScreen<Interstitial, InterstitialEvents, AdFormat::Interstitial>;
using SimRewardedVideo = SimFullScreen<RewardedVideo, RewardedEvents, AdFormat::Rewarded>;

class SimPrimaryNetwork final : public PrimaryNetwork {
 public:
  explicit SimPrimaryNetwork(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}
  // Only stores the configuration for Config() to return; the core is not told about it.
  void Configure(PrimaryConfig config) override { config_ = std::move(config); }
  const PrimaryConfig& Config() const override { return config_; }
  void Initialize(std::function<void()> onComplete) override {
    core_->PrimaryInitialize(std::move(onComplete));
  }
  bool IsInitialized() const override { return core_->PrimaryInitialized(); }
  // The caller owns the returned object. It receives the shared core but keeps only a weak link to
  // it.
  std::unique_ptr<Banner> CreateBanner(std::string_view adUnit, BannerSize size,
                                       BannerPosition position) override {
    return std::make_unique<SimBanner>(core_, adUnit, size, position);
  }
  std::unique_ptr<Interstitial> CreateInterstitial(std::string_view adUnit) override {
    return std::make_unique<SimInterstitial>(core_, adUnit);
  }
  std::unique_ptr<RewardedVideo> CreateRewarded(std::string_view adUnit) override {
    return std::make_unique<SimRewardedVideo>(core_, adUnit);
  }
  void OpenInspector(std::function<void(std::optional<AdError>)> onClosed) override {
    core_->OpenInspector(std::move(onClosed));
  }

 private:
  std::shared_ptr<SimCore> core_;
  PrimaryConfig config_;
};

// Unlike the primary network, this one has no ad objects: each call names its placement and brings
// its own listener, held weakly so that a pending request does not by itself keep the listener
// alive.
class SimSecondaryNetwork final : public SecondaryNetwork {
 public:
  explicit SimSecondaryNetwork(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}
  void Initialize(std::string_view gameId, bool testMode,
                  std::weak_ptr<SecondaryListener> listener) override {
    core_->SecondaryInitialize(gameId, testMode, std::move(listener));
  }
  bool IsInitialized() const override { return core_->SecondaryInitialized(); }
  void Load(std::string_view placement, AdFormat format, std::weak_ptr<SecondaryListener> listener) override {
    core_->SecondaryLoad(placement, format, std::move(listener));
  }
  void Show(std::string_view placement, std::weak_ptr<SecondaryListener> listener) override {
    core_->SecondaryShow(placement, std::move(listener));
  }

 private:
  std::shared_ptr<SimCore> core_;
};

}  // namespace

// core_ is declared first in the class, so it exists before the members built from it. Destruction
// runs in reverse, which matters for the screen: it holds a bare reference and must go before the
// core.
AdSimulation::AdSimulation(AdSimDef def)
    : core_(std::make_shared<SimCore>(std::move(def))),
      primary_(std::make_unique<SimPrimaryNetwork>(core_)),
      secondary_(std::make_unique<SimSecondaryNetwork>(core_)),
      screen_(std::make_unique<AdScreen>(*core_)) {}

AdSimulation::~AdSimulation() = default;

void AdSimulation::Tick(double realSeconds) {
  core_->Tick(realSeconds);
}
double AdSimulation::NowSeconds() const {
  return core_->Now();
}
PrimaryNetwork& AdSimulation::Primary() {
  return *primary_;
}
SecondaryNetwork& AdSimulation::Secondary() {
  return *secondary_;
}
AdScreen& AdSimulation::Screen() {
  return *screen_;
}
const AdScreen& AdSimulation::Screen() const {
  return *screen_;
}

// The AdScreen methods are defined here because the header only forward-declares SimCore, and
// forwarding needs its full definition.
bool AdScreen::Showing() const {
  return core_.Showing();
}
// Hands out a reference, not a snapshot. Code that needs the values from before a Tick has to copy
// them.
const FullScreenAd& AdScreen::Current() const {
  return core_.Current();
}
const std::vector<BannerStrip>& AdScreen::Banners() const {
  return core_.Banners();
}
bool AdScreen::PressClose() {
  return core_.PressClose();
}
bool AdScreen::WatchToEnd() {
  return core_.WatchToEnd();
}
bool AdScreen::PressBanner(int index) {
  return core_.PressBanner(index);
}
void AdScreen::SetPersonDriving(bool personDriving) {
  core_.SetPersonDriving(personDriving);
}
bool AdScreen::PersonDriving() const {
  return core_.PersonDriving();
}

}  // namespace sdk::ads
