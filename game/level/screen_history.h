#pragma once
// ScreenHistory: the level controller's screens in the order they were shown, kept for the headless
// report and the automated player. A service of its world; nothing of it is stored.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace game {

struct ScreenHistory {
  explicit ScreenHistory(engine::World&) {}

  std::vector<std::string> shown;

  // A screen came up; showing the screen that is already the last one shown adds nothing.
  void Shown(std::string_view screen) {
    if (!shown.empty() && shown.back() == screen) return;
    shown.emplace_back(screen);
  }

  // The history of that world, made on first use.
  static ScreenHistory& Of(engine::World& world) { return world.Service<ScreenHistory>(); }
};

}  // namespace game
