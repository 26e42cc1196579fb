#pragma once
// The automated run's watchdog: it fails a run in which nothing moves on, that is no level passed, no
// death, no kill and no screen change for two minutes of game time, and says what the state was.
#include <string>

#include "engine/core/world.h"

namespace game {

struct WatchdogDef {
  double quietSeconds = 120.0;  // game seconds without progress before the run fails
};

class Watchdog {
 public:
  explicit Watchdog(WatchdogDef def = {}) : def_(def) {}

  // Looks at the world after a step of `dt` game seconds. True once the run has been quiet too long;
  // what() then says what the state was.
  bool Observe(engine::World& world, double dt);

  bool fired() const { return !what_.empty(); }
  const std::string& what() const { return what_; }

 private:
  struct Progress {
    std::string scene;
    int levelsPassed = 0;
    int deaths = 0;
    int kills = 0;
    std::size_t screens = 0;
    bool operator==(const Progress&) const = default;
  };
  static Progress Now(engine::World& world);
  static std::string Describe(engine::World& world, double quietSeconds);

  WatchdogDef def_;
  Progress last_;
  bool started_ = false;
  double quiet_ = 0.0;
  std::string what_;
};

}  // namespace game
