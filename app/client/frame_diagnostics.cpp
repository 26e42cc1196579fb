/*
 * Keeps running sums of frame costs and turns them into averages about twice a second. World steps
 * fire the two physics hooks, which add to the physics sum on their own; AddFrame then adds the
 * drawn frame's other parts, and once enough real time has gathered it publishes the averages and
 * clears every sum. Label only reads the published figures, so they stay steady between updates.
 * Summing goes on while the overlay is hidden.
 */
#include "app/client/frame_diagnostics.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "engine/ui/debug_label.h"

namespace app::client {
namespace {
constexpr double kAverageSeconds = 0.5;
constexpr float kLineHeight = 30.f;
constexpr float kFirstLineBelowTop = 190.f;  // under the frame-rate overlay's three lines
const glm::vec4 kYellow{1.f, 0.9f, 0.3f, 1.f};
}  // namespace

double Percentile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  // With 10 samples and q = 0.5 this is ceil(5) - 1 = 4, the fifth smallest; the min keeps a q
  // above 1 on the last sample.
  const auto rank =
      std::size_t(std::min(double(samples.size() - 1), std::ceil(q * double(samples.size())) - 1.0));
  return samples[rank];
}

namespace {
double ClockMs(clockid_t clock) {
  timespec now{};
  if (clock_gettime(clock, &now) != 0) return 0.0;
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
}  // namespace

double ProcessCpuMs() {
  return ClockMs(CLOCK_PROCESS_CPUTIME_ID);
}

double ThreadCpuMs() {
  return ClockMs(CLOCK_THREAD_CPUTIME_ID);
}

FrameDiagnostics::FrameDiagnostics(engine::World& world) : world_(world) {
  // The physics phase is everything between the first and the last of its hooks.
  startHook_ = world_.AddPhaseHook(
      engine::FramePhase::Physics, [this](float) { physicsStart_ = Clock::now(); },
      std::numeric_limits<int>::min());
  endHook_ = world_.AddPhaseHook(
      engine::FramePhase::Physics,
      [this](float) {
        // Added, not assigned: one drawn frame may run several steps, each with its own physics
        // phase.
        physicsSum_ += std::chrono::duration<double, std::milli>(Clock::now() - physicsStart_).count();
      },
      std::numeric_limits<int>::max());
}

// Both hooks capture `this`, so they must go before the object does, and the world must outlive
// it.
FrameDiagnostics::~FrameDiagnostics() {
  world_.RemovePhaseHook(startHook_);
  world_.RemovePhaseHook(endHook_);
}

void FrameDiagnostics::AddFrame(double frameMs, double gameMs, double renderMs, int steps, int drawCalls) {
  frameSum_ += frameMs;
  gameSum_ += gameMs;
  renderSum_ += renderMs;
  steps_ += steps;
  drawCalls_ += drawCalls;
  ++frames_;
  sinceShown_ += frameMs / 1000.0;
  // At 16 ms a frame, 31 frames make 0.496 s and the 32nd closes the window, so the averages cover
  // 32.
  if (sinceShown_ < kAverageSeconds) return;
  const double n = double(frames_);
  shownFrameMs_ = frameSum_ / n;
  shownGameMs_ = gameSum_ / n;
  shownPhysicsMs_ = physicsSum_ / n;
  shownRenderMs_ = renderSum_ / n;
  shownSteps_ = double(steps_) / n;
  shownDrawCalls_ = double(drawCalls_) / n;
  frameSum_ = gameSum_ = physicsSum_ = renderSum_ = sinceShown_ = 0;
  frames_ = steps_ = drawCalls_ = 0;
}

void FrameDiagnostics::Label(float screenHeight) const {
  if (!shown_) return;
  std::array<char, 96> line{};
  int row = 0;
  auto label = [&](fmt::format_to_n_result<char*> written) {
    // format_to_n reports the untruncated length, which can exceed the buffer, and writes no
    // terminator.
    const std::string_view text(line.data(), std::min(written.size, line.size()));
    engine::ui::DebugLabels::Label({0.f, screenHeight - kFirstLineBelowTop - kLineHeight * float(row++)},
                                   text, kYellow);
  };
  label(fmt::format_to_n(line.data(), line.size(), "frame  {:.2f} ms", shownFrameMs_));
  label(fmt::format_to_n(line.data(), line.size(), "game   {:.2f} ms ({:.1f} steps)", shownGameMs_,
                         shownSteps_));
  label(fmt::format_to_n(line.data(), line.size(), "  physics + navigation {:.2f} ms", shownPhysicsMs_));
  label(fmt::format_to_n(line.data(), line.size(), "render {:.2f} ms", shownRenderMs_));
  label(fmt::format_to_n(line.data(), line.size(), "draw calls {:.0f}", shownDrawCalls_));
}

}  // namespace app::client
