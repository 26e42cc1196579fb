#pragma once
// ScreenHistory: the level controller's latest screens in the order they were shown, with how often
// each came up, kept for the headless report and the automated player. A service of its world;
// nothing of it is stored.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace game {

struct ScreenHistory {
  // A round of the four arenas shows about 150 screens; a run of hours would otherwise hold every
  // one of them. When the list is full its older half goes, so it always holds the last round.
  static constexpr std::size_t kKept = 512;

  explicit ScreenHistory(engine::World&) {}

  std::vector<std::string> shown;  // the latest screens, oldest first, at most kKept
  std::uint64_t total = 0;         // every screen shown, the dropped ones too
  std::map<std::string, std::uint64_t, std::less<>> counts;  // how often each screen came up

  // A screen came up; showing the screen that is already the last one shown adds nothing. The list
  // changes length with every screen added, also when its older half goes, so that a reader
  // watching its size sees every change.
  void Shown(std::string_view screen) {
    if (!shown.empty() && shown.back() == screen) return;
    ++total;
    auto count = counts.find(screen);
    if (count == counts.end()) count = counts.emplace(std::string(screen), 0).first;
    ++count->second;
    if (shown.size() >= kKept) shown.erase(shown.begin(), shown.begin() + std::ptrdiff_t(kKept / 2));
    shown.emplace_back(screen);
  }

  // The history of that world, made on first use.
  static ScreenHistory& Of(engine::World& world) { return world.Service<ScreenHistory>(); }
};

}  // namespace game
