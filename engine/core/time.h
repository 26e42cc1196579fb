#pragma once
// Game time and real time of the running frame loop. Game time advances by the real frame time ×
// timeScale; a time scale of 0 stops game time and everything that waits in it. Units: seconds.
#include <cstdint>

namespace engine {

class Time {
 public:
  static double time() { return time_; }                       // game seconds since start
  static float deltaTime() { return deltaTime_; }              // scaled length of this frame
  static float unscaledDeltaTime() { return unscaledDelta_; }  // real length of this frame
  static double realtimeSinceStartup() { return realtime_; }   // real seconds since start
  static std::uint64_t frameCount() { return frameCount_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  friend class World;
  static void Reset() {
    time_ = 0, realtime_ = 0, deltaTime_ = 0, unscaledDelta_ = 0, frameCount_ = 0, timeScale_ = 1;
    targetFrameRate_ = 60;
  }
  static void Advance(float realDelta) {
    unscaledDelta_ = realDelta;
    deltaTime_ = realDelta * timeScale_;
    time_ += deltaTime_;
    realtime_ += realDelta;
    ++frameCount_;
  }
  static inline double time_ = 0, realtime_ = 0;
  static inline float deltaTime_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
  static inline std::uint64_t frameCount_ = 0;
  static inline int targetFrameRate_ = 60;
};

}  // namespace engine
