#pragma once
// The window's diagnostic overlay (F3): a frame's time and where it went (the game's steps, their
// physics and navigation phase, the drawing) and the draw calls, averaged over half a second of real
// time and drawn as labels under the frame-rate overlay. Owns only its figures and its two phase hooks.
#include <chrono>
#include <vector>

#include "engine/core/world.h"

namespace app::client {

// One drawn frame measured whole, for a measuring run: milliseconds from the frame's start to the end
// of its swap. `cpuMs` is the process's CPU time over it, every thread counted (a software renderer
// rasterises on threads of its own); `renderMs` is the drawing's submission plus the swap, which waits
// for the rasteriser; `gameMs` the game's steps and the gun's update. `mainMs` is the main thread's own
// CPU time: the game and the driver's work before the rasteriser's threads take over (a software
// renderer shades vertices and sets triangles up there), the part of a frame no thread count shortens.
struct FrameFigures {
  double wallMs = 0, cpuMs = 0, mainMs = 0, gameMs = 0, renderMs = 0;
  int steps = 0;
  int drawCalls = 0;        // the scene's and the gun's
  long long triangles = 0;  // the scene's and the gun's, every pass
};

// The process's CPU time so far, every thread's, in milliseconds.
double ProcessCpuMs();
// The calling thread's CPU time so far, in milliseconds.
double ThreadCpuMs();

// The value below which a share `q` of the samples lie (nearest rank); 0 without samples.
double Percentile(std::vector<double> samples, double q);

class FrameDiagnostics {
 public:
  explicit FrameDiagnostics(engine::World& world);
  ~FrameDiagnostics();
  FrameDiagnostics(const FrameDiagnostics&) = delete;
  FrameDiagnostics& operator=(const FrameDiagnostics&) = delete;

  bool shown() const { return shown_; }
  void Toggle() { shown_ = !shown_; }

  // One drawn frame's parts, milliseconds; the physics phase is timed by the hooks.
  void AddFrame(double frameMs, double gameMs, double renderMs, int steps, int drawCalls);
  // Puts this half second's averages on the screen as labels (when shown).
  void Label(float screenHeight) const;

  // The last averages, for tests.
  double frameMs() const { return shownFrameMs_; }
  double physicsMs() const { return shownPhysicsMs_; }

 private:
  using Clock = std::chrono::steady_clock;

  engine::World& world_;
  int startHook_ = 0, endHook_ = 0;
  Clock::time_point physicsStart_{};
  bool shown_ = false;

  // This half second's sums.
  double frameSum_ = 0, gameSum_ = 0, physicsSum_ = 0, renderSum_ = 0;
  int frames_ = 0, steps_ = 0, drawCalls_ = 0;
  double sinceShown_ = 0;
  // The averages on show.
  double shownFrameMs_ = 0, shownGameMs_ = 0, shownPhysicsMs_ = 0, shownRenderMs_ = 0;
  double shownSteps_ = 0, shownDrawCalls_ = 0;
};

}  // namespace app::client
