#pragma once
// Game time and real time. Each World keeps its own Clock; Time reads the clock of the current world
// (during World::Step, the world being stepped), so game code asks Time::deltaTime() without naming a
// world. Game time advances by the real frame time × timeScale; a time scale of 0 stops game time and
// everything that waits in it. Units: seconds.
#include <cstdint>

namespace engine {

// The clock of one world: a plain value the world advances once per step.
struct Clock {
  double time = 0;               // game seconds since the world was made
  double realtime = 0;           // real seconds since the world was made
  float deltaTime = 0;           // scaled length of this frame
  float unscaledDeltaTime = 0;   // real length of this frame
  float timeScale = 1;           // never negative
  std::uint64_t frameCount = 0;  // steps so far
  int targetFrameRate = 60;      // frames per second the client aims for

  void Advance(float realDelta) {
    unscaledDeltaTime = realDelta;
    deltaTime = realDelta * timeScale;
    time += deltaTime;
    realtime += realDelta;
    ++frameCount;
  }
  void SetTimeScale(float scale) { timeScale = scale < 0.f ? 0.f : scale; }
};

// The current world's clock. With no world, every value reads as a fresh clock's and changes are
// dropped with a warning.
class Time {
 public:
  static double time() { return Now().time; }
  static float deltaTime() { return Now().deltaTime; }
  static float unscaledDeltaTime() { return Now().unscaledDeltaTime; }
  static double realtimeSinceStartup() { return Now().realtime; }
  static std::uint64_t frameCount() { return Now().frameCount; }
  static float timeScale() { return Now().timeScale; }
  static void SetTimeScale(float scale);
  static int targetFrameRate() { return Now().targetFrameRate; }
  static void SetTargetFrameRate(int fps);

 private:
  static const Clock& Now();
};

}  // namespace engine
