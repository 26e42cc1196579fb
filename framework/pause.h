#pragma once
// The framework's time pause: on stops game time (time scale 0), off restores the scale it had.
namespace framework {

class TimePause {
 public:
  static void SetPaused(bool paused);
  static bool IsPaused() { return paused_; }

 private:
  static inline bool paused_ = false;
  static inline float restoreScale_ = 1.f;
};

}  // namespace framework
