#pragma once
// The framework's time pause: on stops game time (time scale 0), off restores the scale it had. The
// flag and the scale to restore belong to the current world (a service of that world), like its clock.
namespace engine {
class World;
}  // namespace engine

namespace framework {

class TimePause {
 public:
  static void SetPaused(bool paused);
  static bool IsPaused();
};

// The pause state of one world.
struct PauseState {
  explicit PauseState(engine::World&) {}
  bool paused = false;
  float restoreScale = 1.f;
};

}  // namespace framework
