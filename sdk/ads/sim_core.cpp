/*
 * Simulates both ad networks on one clock. Requests check the current state and queue closures in
 * schedule_, ordered by due time; Tick advances now_, fires what is due and passes the collected
 * callbacks in outgoing_ to the SDK thread. Primary adverts are objects found by id and secondary
 * ones are placements found by name, but both use the single show_ slot, so a full-screen advert
 * of one network blocks the other. RefreshView derives what the screen shows from that state.
 * Loads succeed only after their network's initialisation has come due in a Tick.
 */
#include "sdk/ads/sim_core.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace sdk::ads::detail {
namespace {

AdError PrimaryError(AdErrorCode code, std::string message) {
  return {code, std::move(message)};
}

// When the automated viewer who skips leaves: as the skip/close button appears, or half-way through
// when that button would only appear at the end (a skip must leave before the end to mean anything).
double SkipSeconds(const AdUnitDef& def, AdFormat format) {
  // With a 30-second video, a button at 5 seconds gives 5, while a button at 30 gives 15.
  double button = format == AdFormat::Rewarded ? def.skipButtonAfterSeconds : def.closeButtonAfterSeconds;
  return button < def.videoSeconds ? button : def.videoSeconds * 0.5;
}

}  // namespace

// The seed is read from def_ because the parameter has been moved from; this relies on def_ being
// declared before fillRandom_.
SimCore::SimCore(AdSimDef def) : def_(std::move(def)), fillRandom_(def_.seed) {}

// Steps through events in time order instead of jumping to the end. From 10.0, a tick of 0.5 with
// an entry due at 10.2 fires it with now_ at 10.2, then leaves now_ at 10.5. Entries added on the
// way that are due by 10.5 fire in the same tick.
void SimCore::Tick(double realSeconds) {
  if (!OnMainThread("Tick")) return;
  if (!std::isfinite(realSeconds) || realSeconds < 0) {
    engine::Log::Warningf("ads simulation: frame time {} is not a non-negative number; the clock stays at {}",
                          realSeconds, now_);
    // A bad frame time counts as zero, so the tick still fires entries due now and relays their
    // callbacks.
    realSeconds = 0;
  }
  const double target = now_ + realSeconds;
  ticking_ = true;
  while (!schedule_.empty() && schedule_.front().due <= target) {
    // The entry is taken out before it fires because fire() may call At, and inserting into
    // schedule_ would invalidate a reference to its front.
    Scheduled next = std::move(schedule_.front());
    schedule_.erase(schedule_.begin());
    now_ = std::max(now_, next.due);
    next.fire();
  }
  // A viewer handed back to the automation after the end of an advert does not stay on it.
  if (show_ && view_.ended && !personDriving_) CloseShow();
  ticking_ = false;
  // The view is refreshed after the clock reaches the target, so elapsed time and buttons match
  // the end of the frame.
  now_ = target;
  RefreshView();
  thread_.Relay(outgoing_);
}

// The state here has no lock of its own, so calls that change it turn back at this check before
// touching anything.
bool SimCore::OnMainThread(std::string_view call) const {
  if (std::this_thread::get_id() == mainThread_) return true;
  engine::Log::Errorf(
      "ads simulation: {} called off the main thread; ignored (call the ad networks from the "
      "thread that runs the frame loop)",
      call);
  return false;
}

// Keeps schedule_ sorted. upper_bound places a new entry behind those with the same time, so ties
// fire in the order they were added: 2.0 added to 1.0, 2.0, 3.0 goes just before 3.0. Raise
// depends on this to keep callbacks in order.
void SimCore::At(double due, std::function<void()> fire) {
  auto after = std::upper_bound(schedule_.begin(), schedule_.end(), due,
                                [](double time, const Scheduled& entry) { return time < entry.due; });
  schedule_.insert(after, Scheduled{due, std::move(fire)});
}

// Callbacks leave in the order their events happened: during a Tick straight to the outgoing batch,
// otherwise through the schedule at the current time, behind everything already due.
void SimCore::Raise(std::function<void()> delivery) {
  if (ticking_) {
    outgoing_.push_back(std::move(delivery));
    return;
  }
  // A callback raised between ticks therefore waits for the next Tick, even one of zero length.
  // The closure is mutable so that it can move delivery out, which works because an entry fires
  // once.
  At(now_, [this, delivery = std::move(delivery)]() mutable { outgoing_.push_back(std::move(delivery)); });
}

// The listener is locked on delivery, not when the event happens, so one released in between is
// skipped.
void SimCore::RaiseSecondary(std::weak_ptr<SecondaryListener> listener,
                             std::function<void(const SecondaryListener&)> call) {
  Raise([listener = std::move(listener), call = std::move(call)] {
    if (auto alive = listener.lock()) call(*alive);
  });
}

// Dividing by 2^32 maps the draw into the range from 0 up to but not including 1. A draw of
// 1073741824 becomes 0.25, which fills at probability 0.3 but not at 0.25.
bool SimCore::DrawFill(const AdUnitDef& unit) {
  // Certain outcomes consume no draw, so these units do not shift the random sequence the others
  // see.
  if (unit.fillProbability >= 1.0) return true;
  if (unit.fillProbability <= 0.0) return false;
  // Own mapping of the raw 32-bit draw: the same seed gives the same fills with every standard library.
  return double(fillRandom_()) / 4294967296.0 < unit.fillProbability;
}

// ---------------------------------------------------------------------------------------------------
// Primary network

void SimCore::PrimaryInitialize(std::function<void()> onComplete) {
  if (!OnMainThread("Initialize")) return;
  if (!def_.primary.enabled) {
    engine::Log::Info(
        "ads simulation: the primary network is disabled by the ads settings; "
        "its initialisation will not complete");
    return;
  }
  // The first call fixes the ready time and later calls share it. With a delay of 2 seconds, calls
  // at 1 and 2 both complete at 3, and a call at 5 completes at 5, in the next Tick.
  if (!primaryInitStarted_) {
    primaryInitStarted_ = true;
    primaryReadyAt_ = now_ + def_.primary.initDelaySeconds;
  }
  At(std::max(now_, primaryReadyAt_), [this, onComplete = std::move(onComplete)]() mutable {
    primaryInitialized_ = true;
    if (onComplete) Raise(std::move(onComplete));
  });
}

std::uint64_t SimCore::CreateObject(AdFormat format, std::string_view unit, BannerSize size,
                                    BannerPosition position, EventsRef events) {
  if (!OnMainThread("Create")) return 0;  // id 0 is never registered: the object stays inert
  const std::uint64_t id = nextObjectId_++;
  // The flag after Idle starts bannerWanted as true, so a banner appears on loading without a call
  // to Show.
  objects_.emplace(
      id, SimObject{format, std::string(unit), size, position, LoadState::Idle, true, std::move(events)});
  return id;
}

void SimCore::LoadObject(std::uint64_t id) {
  if (!OnMainThread("Load")) return;
  auto it = objects_.find(id);
  if (it == objects_.end()) return;
  SimObject& object = it->second;
  // A refusal also marks the object Failed, so an advert it had loaded before can no longer be
  // shown.
  auto fail = [&](AdErrorCode code, std::string message) {
    object.state = LoadState::Failed;
    bannersDirty_ = true;
    Raise(CallFailedToLoad(object.events, PrimaryError(code, std::move(message))));
  };
  if (!def_.primary.enabled)
    return fail(AdErrorCode::Disabled, "the primary network is disabled by the ads settings");
  if (!primaryInitialized_)
    return fail(AdErrorCode::NotInitialized, "the primary network has not finished initialising");
  if (object.unit.empty()) return fail(AdErrorCode::InvalidRequest, "the ad unit id is empty");

  const AdUnitDef& unit = def_.Unit(NetworkId::Primary, object.unit);
  // Drawn when Load is called, not when the latency has passed, so the outcomes follow the order
  // of the calls whatever the latencies are.
  const bool fills = DrawFill(unit);
  // Reloading a visible banner takes it off the screen until the new result arrives.
  object.state = LoadState::Loading;
  bannersDirty_ = true;
  // Captures the id instead of a reference, since DestroyObject may erase the entry before the
  // load comes due.
  At(now_ + unit.loadLatencySeconds, [this, id, fills] {
    auto found = objects_.find(id);
    if (found == objects_.end()) return;  // destroyed while loading
    SimObject& loaded = found->second;
    loaded.state = fills ? LoadState::Loaded : LoadState::Failed;
    bannersDirty_ = true;
    if (fills) {
      Raise(CallLoaded(loaded.events));
    } else {
      Raise(CallFailedToLoad(loaded.events, PrimaryError(AdErrorCode::NoFill,
                                                         "no advert to fill ad unit '" + loaded.unit + "'")));
    }
  });
}

void SimCore::ShowObject(std::uint64_t id) {
  if (!OnMainThread("Show")) return;
  auto it = objects_.find(id);
  if (it == objects_.end()) return;
  SimObject& object = it->second;
  if (object.format == AdFormat::Banner) {
    // Only the wish is recorded, so this also works before the banner has loaded; RebuildBanners
    // combines it with the load state.
    object.bannerWanted = true;
    bannersDirty_ = true;
    RefreshView();
    return;
  }
  const std::string what = std::string(AdFormatName(object.format)) + " '" + object.unit + "'";
  if (object.state != LoadState::Loaded) {
    const char* why = object.state == LoadState::Shown ? " was already shown" : " is not loaded";
    Raise(CallFailedToShow(object.events, PrimaryError(AdErrorCode::NotReady, what + why)));
    return;
  }
  // Tested before the state changes to Shown, so a refused advert can be shown later.
  if (show_) {
    Raise(CallFailedToShow(object.events,
                           PrimaryError(AdErrorCode::AnotherAdShowing,
                                        "another advert is on screen; " + what + " stays loaded")));
    return;
  }
  object.state = LoadState::Shown;
  // The show takes its own copy of the definition and of the weak events reference, so it does not
  // need the object any more.
  ShowState state;
  state.def = def_.Unit(NetworkId::Primary, object.unit);
  state.events = object.events;
  StartShow(std::move(state), NetworkId::Primary, object.format, object.unit);
}

void SimCore::HideBanner(std::uint64_t id) {
  if (!OnMainThread("Hide")) return;
  auto it = objects_.find(id);
  if (it == objects_.end() || it->second.format != AdFormat::Banner) return;
  it->second.bannerWanted = false;
  bannersDirty_ = true;
  RefreshView();
}

void SimCore::DestroyObject(std::uint64_t id) {
  if (!OnMainThread("Destroy")) return;
  // Erasing the entry also cancels a pending load, which finds no object when it comes due. show_
  // is left alone: a full-screen advert already up runs on without its object.
  if (objects_.erase(id) == 0) return;
  bannersDirty_ = true;
  RefreshView();
}

bool SimCore::ObjectLoaded(std::uint64_t id) const {
  auto it = objects_.find(id);
  return it != objects_.end() && it->second.state == LoadState::Loaded;
}

void SimCore::OpenInspector(std::function<void(std::optional<AdError>)> onClosed) {
  if (!OnMainThread("OpenInspector") || !onClosed) return;
  Raise([onClosed = std::move(onClosed)] {
    onClosed(
        AdError{AdErrorCode::Internal, "the simulated network has no inspector; see the ads settings file"});
  });
}

// ---------------------------------------------------------------------------------------------------
// Secondary network

void SimCore::SecondaryInitialize(std::string_view gameId, bool testMode,
                                  std::weak_ptr<SecondaryListener> listener) {
  if (!OnMainThread("secondary Initialize")) return;
  // Moves the listener away, so it may run only once per call; each use returns straight after it.
  auto failWith = [&](SecondaryError error, std::string message) {
    RaiseSecondary(std::move(listener), [error, message = std::move(message)](const SecondaryListener& l) {
      if (l.initFailed) l.initFailed(error, message);
    });
  };
  if (!def_.secondary.enabled)
    return failWith(SecondaryError::Disabled, "the network is disabled by the ads settings");
  if (gameId.empty()) return failWith(SecondaryError::InvalidArgument, "the game id is empty");

  engine::Log::Infof("ads simulation: secondary network initialising game '{}'{}", engine::LogValue(gameId),
                     testMode ? " in test mode" : "");
  // Unlike the primary network, every call waits the full delay from its own time.
  At(now_ + def_.secondary.initDelaySeconds, [this, listener = std::move(listener)]() mutable {
    secondaryInitialized_ = true;
    RaiseSecondary(std::move(listener), [](const SecondaryListener& l) {
      if (l.initialized) l.initialized();
    });
  });
}

void SimCore::SecondaryLoad(std::string_view placementName, AdFormat format,
                            std::weak_ptr<SecondaryListener> listener) {
  if (!OnMainThread("secondary Load")) return;
  std::string placement(placementName);
  // A refused load also clears the loaded flag of a known placement, so an earlier advert there is
  // given up.
  auto failWith = [&](SecondaryError error, std::string message) {
    if (auto it = placements_.find(placement); it != placements_.end()) it->second.loaded = false;
    RaiseSecondary(std::move(listener),
                   [placement, error, message = std::move(message)](const SecondaryListener& l) {
                     if (l.loadFailed) l.loadFailed(placement, error, message);
                   });
  };
  if (!def_.secondary.enabled)
    return failWith(SecondaryError::Disabled, "the network is disabled by the ads settings");
  if (!secondaryInitialized_)
    return failWith(SecondaryError::NotInitialized, "the network is not initialised");
  if (placement.empty()) return failWith(SecondaryError::InvalidArgument, "the placement id is empty");
  if (format == AdFormat::Banner)
    return failWith(SecondaryError::InvalidArgument, "this network serves no banners");

  // Creates the entry on the first load. Clearing loaded keeps an earlier advert from being shown
  // while this request is pending.
  Placement& entry = placements_[placement];
  entry.format = format;
  entry.loaded = false;
  const AdUnitDef& unit = def_.Unit(NetworkId::Secondary, placement);
  const bool fills = DrawFill(unit);
  At(now_ + unit.loadLatencySeconds, [this, placement, fills, listener = std::move(listener)]() mutable {
    // The placement is updated even if the listener has gone by then; only the report is lost.
    placements_[placement].loaded = fills;
    RaiseSecondary(std::move(listener), [placement, fills](const SecondaryListener& l) {
      if (fills && l.loaded) l.loaded(placement);
      if (!fills && l.loadFailed)
        l.loadFailed(placement, SecondaryError::NoFill, "no advert to fill this placement");
    });
  });
}

void SimCore::SecondaryShow(std::string_view placementName, std::weak_ptr<SecondaryListener> listener) {
  if (!OnMainThread("secondary Show")) return;
  std::string placement(placementName);
  auto failWith = [&](SecondaryError error, std::string message) {
    RaiseSecondary(std::move(listener),
                   [placement, error, message = std::move(message)](const SecondaryListener& l) {
                     if (l.showFailed) l.showFailed(placement, error, message);
                   });
  };
  if (!secondaryInitialized_)
    return failWith(SecondaryError::NotInitialized, "the network is not initialised");
  auto it = placements_.find(placement);
  if (it == placements_.end() || !it->second.loaded) {
    return failWith(SecondaryError::NotReady, "the placement has no loaded advert");
  }
  // Comes before loaded is cleared, so a refused placement keeps its advert for a later Show.
  if (show_) return failWith(SecondaryError::AlreadyShowing, "another advert is on screen");

  it->second.loaded = false;
  ShowState state;
  state.def = def_.Unit(NetworkId::Secondary, placement);
  state.listener = std::move(listener);
  state.placement = placement;
  StartShow(std::move(state), NetworkId::Secondary, it->second.format, placement);
}

// ---------------------------------------------------------------------------------------------------
// The advert on screen

ViewerBehaviour SimCore::NextViewer(NetworkId network, const std::string& unit, const AdUnitDef& def) {
  if (def.viewer.empty()) return ViewerBehaviour::Completes;
  // Counts shows per network and unit and cycles through the list: with two behaviours, shows 0, 1
  // and 2 use the first, the second and the first again.
  int& shows = showCounts_[std::string(NetworkName(network)) + "/" + unit];
  return def.viewer[std::size_t(shows++) % def.viewer.size()];
}

// Expects show_ to be empty, which both callers check. Scheduled closures cannot be withdrawn, so
// each carries the token of its show: if the advert closes early, the leftovers see a different
// token, or no show, and do nothing.
void SimCore::StartShow(ShowState state, NetworkId network, AdFormat format, const std::string& unit) {
  state.token = nextShowToken_++;
  state.viewer = NextViewer(network, unit, state.def);
  const ViewerBehaviour viewer = state.viewer;
  state.startSeconds = now_;
  // Copied out because state is moved into show_ before the closures below are scheduled.
  const std::uint64_t token = state.token;
  const AdUnitDef def = state.def;

  // Raised before the exits are scheduled, so even a viewer who closes at the same instant is
  // reported as opening first.
  if (network == NetworkId::Primary) {
    Raise(CallOpening(state.events));
  } else {
    RaiseSecondary(state.listener, [placement = state.placement](const SecondaryListener& l) {
      if (l.displayed) l.displayed(placement);
    });
  }
  show_ = std::move(state);
  view_ = FullScreenAd{};
  view_.network = network;
  view_.format = format;
  view_.adUnit = unit;
  view_.lengthSeconds = def.videoSeconds;

  // The video's end always comes (it grants the reward even to a person who then stays on the screen);
  // the automated viewer's early exit only acts when no person drives.
  At(now_ + def.videoSeconds, [this, token] { EndVideo(token); });
  if (viewer == ViewerBehaviour::Skips)
    At(now_ + SkipSeconds(def, format), [this, token] { ViewerLeaves(token); });
  if (viewer == ViewerBehaviour::Closes) At(now_, [this, token] { ViewerLeaves(token); });
  RefreshView();
}

// Reached from the schedule and from WatchToEnd. The ended flag lets it act once per show, so the
// reward is not granted twice, and the reward is raised before CloseShow so that it arrives before
// closed.
void SimCore::EndVideo(std::uint64_t token) {
  if (!show_ || show_->token != token || view_.ended) return;
  view_.ended = true;
  if (view_.format == AdFormat::Rewarded) {
    view_.rewardEarned = true;
    if (view_.network == NetworkId::Primary) {
      Raise(CallEarnedReward(show_->events, Reward{show_->def.rewardType, show_->def.rewardAmount}));
    } else {
      RaiseSecondary(show_->listener, [placement = show_->placement](const SecondaryListener& l) {
        if (l.rewardReceived) l.rewardReceived(placement);
      });
    }
  }
  // With a person driving, the advert stays up with its close button until PressClose, or until a
  // Tick finds the automation back in charge.
  if (!personDriving_) CloseShow();
  RefreshView();
}

// If a person is driving when this fires, the early exit is dropped, not postponed, and the video
// runs to its end unless the person closes it.
void SimCore::ViewerLeaves(std::uint64_t token) {
  if (!show_ || show_->token != token || view_.ended || personDriving_) return;
  CloseShow();
}

void SimCore::CloseShow() {
  if (!show_) return;
  if (view_.network == NetworkId::Primary) {
    Raise(CallClosed(show_->events));
  } else {
    // Worked out now and captured by value, because view_ may describe another advert by the time
    // the listener is called.
    const ShowCompletion completion = view_.ended ? ShowCompletion::Completed : ShowCompletion::Skipped;
    RaiseSecondary(show_->listener, [placement = show_->placement, completion](const SecondaryListener& l) {
      if (l.closed) l.closed(placement, completion);
    });
  }
  show_.reset();
  RefreshView();
}

bool SimCore::PressClose() {
  if (!OnMainThread("PressClose")) return false;
  if (!show_) return false;
  // Button visibility depends on the clock and the show, so it is brought up to date before the
  // press is judged. Either button closes the advert.
  RefreshView();
  if (!view_.closeButtonShown && !view_.skipButtonShown) return false;
  CloseShow();
  return true;
}

bool SimCore::WatchToEnd() {
  if (!OnMainThread("WatchToEnd")) return false;
  if (!show_ || view_.ended) return false;
  // Dates the start back so that the elapsed time equals the full length: at 12 seconds, a
  // 30-second video gets a start of -18. The end entry still in the schedule later finds the show
  // ended or gone.
  show_->startSeconds = now_ - show_->def.videoSeconds;
  EndVideo(show_->token);
  return true;
}

bool SimCore::PressBanner(int index) {
  if (!OnMainThread("PressBanner")) return false;
  // Rebuilds the list first if banners have changed, so index is checked against the banners that
  // are up now.
  RefreshView();
  if (index < 0 || index >= int(bannerIds_.size())) return false;
  auto it = objects_.find(bannerIds_[std::size_t(index)]);
  if (it == objects_.end()) return false;
  // The page opens and closes in one press, so both callbacks go out together, in this order.
  Raise(CallOpening(it->second.events));
  Raise(CallClosed(it->second.events));
  return true;
}

void SimCore::RefreshView() {
  if (bannersDirty_) RebuildBanners();
  if (!show_) {
    view_.elapsedSeconds = view_.remainingSeconds = 0;
    view_.closeButtonShown = view_.skipButtonShown = false;
    return;
  }
  const AdUnitDef& def = show_->def;
  // Clamped to the video's length. An interstitial of 15 seconds started at 0 shows 6 elapsed and
  // 9 remaining at time 6, with its close button up if that is due after 5.
  view_.elapsedSeconds =
      view_.ended ? def.videoSeconds : std::clamp(now_ - show_->startSeconds, 0.0, def.videoSeconds);
  view_.remainingSeconds = def.videoSeconds - view_.elapsedSeconds;
  if (view_.format == AdFormat::Interstitial) {
    view_.closeButtonShown = view_.ended || view_.elapsedSeconds >= def.closeButtonAfterSeconds;
    view_.skipButtonShown = false;
  } else {
    // A rewarded video offers one button at a time: skip before the end, which forfeits the
    // reward, and close after it.
    view_.closeButtonShown = view_.ended;
    view_.skipButtonShown = !view_.ended && view_.elapsedSeconds >= def.skipButtonAfterSeconds;
  }
}

// Fills banners_ and bannerIds_ in step, so one index means the same banner in both; PressBanner
// relies on that. Callers that change a banner's state set bannersDirty_, or the change would not
// appear.
void SimCore::RebuildBanners() {
  bannersDirty_ = false;
  banners_.clear();
  bannerIds_.clear();
  for (const auto& [id, object] : objects_) {
    if (object.format != AdFormat::Banner || object.state != LoadState::Loaded || !object.bannerWanted)
      continue;
    banners_.push_back(BannerStrip{NetworkId::Primary, object.unit, object.position, object.size});
    bannerIds_.push_back(id);
  }
}

}  // namespace sdk::ads::detail
