#pragma once
// Test helper: records every ad callback with the simulation time it arrived at and whether it ran on
// the main (test) thread, and drives the simulation the way the frame loop does (Tick, then Drain).
#include "engine/core/main_thread.h"
#include "sdk/ads/ad_simulation.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sdk::ads::testing {

struct Recorder {
  struct Entry {
    std::string what;
    double atSeconds;
  };

  const AdSimulation* sim = nullptr;  // optional: stamps entries with the simulation time
  std::thread::id mainThread = std::this_thread::get_id();
  bool allOnMainThread = true;
  std::vector<Entry> entries;

  void Add(std::string what) {
    allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
    entries.push_back({std::move(what), sim ? sim->NowSeconds() : 0.0});
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.what);
    return names;
  }

  // Time the first entry named `what` arrived, or -1.
  double TimeOf(const std::string& what) const {
    for (const auto& entry : entries) {
      if (entry.what == what) return entry.atSeconds;
    }
    return -1;
  }

  BannerEvents Banner() {
    return {[this] { Add("loaded"); },
            [this](const AdError& e) { Add(fmt::format("failedToLoad:{}", AdErrorCodeName(e.code))); },
            [this] { Add("opening"); }, [this] { Add("closed"); }};
  }

  InterstitialEvents Interstitial() {
    return {[this] { Add("loaded"); },
            [this](const AdError& e) { Add(fmt::format("failedToLoad:{}", AdErrorCodeName(e.code))); },
            [this] { Add("opening"); },
            [this](const AdError& e) { Add(fmt::format("failedToShow:{}", AdErrorCodeName(e.code))); },
            [this] { Add("closed"); }};
  }

  RewardedEvents Rewarded() {
    return {[this] { Add("loaded"); },
            [this](const AdError& e) { Add(fmt::format("failedToLoad:{}", AdErrorCodeName(e.code))); },
            [this] { Add("opening"); },
            [this](const AdError& e) { Add(fmt::format("failedToShow:{}", AdErrorCodeName(e.code))); },
            [this](const Reward& r) { Add(fmt::format("reward:{}:{}", r.type, r.amount)); },
            [this] { Add("closed"); }};
  }

  std::shared_ptr<SecondaryListener> Listener() {
    auto listener = std::make_shared<SecondaryListener>();
    listener->initialized = [this] { Add("initialized"); };
    listener->initFailed = [this](SecondaryError e, const std::string&) {
      Add(fmt::format("initFailed:{}", SecondaryErrorName(e)));
    };
    listener->loaded = [this](const std::string& p) { Add("loaded:" + p); };
    listener->loadFailed = [this](const std::string& p, SecondaryError e, const std::string&) {
      Add(fmt::format("loadFailed:{}:{}", p, SecondaryErrorName(e)));
    };
    listener->displayed = [this](const std::string& p) { Add("displayed:" + p); };
    listener->rewardReceived = [this](const std::string& p) { Add("reward:" + p); };
    listener->closed = [this](const std::string& p, ShowCompletion c) {
      Add(fmt::format("closed:{}:{}", p, ShowCompletionName(c)));
    };
    listener->showFailed = [this](const std::string& p, SecondaryError e, const std::string&) {
      Add(fmt::format("showFailed:{}:{}", p, SecondaryErrorName(e)));
    };
    return listener;
  }
};

// Runs frames of `step` seconds (exact in binary, so event times compare exactly), draining the
// main-thread queue after each as the frame loop does.
inline void RunFor(AdSimulation& sim, double seconds, double step = 0.25) {
  for (double t = 0; t < seconds; t += step) {
    sim.Tick(step);
    engine::MainThreadQueue::Drain();
  }
}

}  // namespace sdk::ads::testing
