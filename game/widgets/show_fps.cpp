/*
 * Counts frames and, once more than updateInterval has passed, divides them by the time that
 * really elapsed. The labels are redrawn every frame with the last result, so the rate reads 0.00
 * until the first interval ends.
 */
#include "game/widgets/show_fps.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "engine/ui/debug_label.h"

namespace game {
namespace {
constexpr float kLineHeight = 50.f;  // the labels' font size, pixels
const glm::vec4 kGreen{0.f, 1.f, 0.f, 1.f};
}  // namespace

void ShowFPS::OnStart() {
  frames = 0;
  lastInterval = engine::Time::realtimeSinceStartup();
}

void ShowFPS::OnUpdate() {
  ++frames;
  const double now = engine::Time::realtimeSinceStartup();
  if (now > lastInterval + updateInterval) {
    // 31 frames in 0.5 s give 62.
    currFPS = static_cast<float>(frames / (now - lastInterval));
    lastInterval = now;
    frames = 0;
  }
  DrawLabels();
}

void ShowFPS::DrawLabels() {
  // Formatted into buffers on the stack: a steady overlay allocates nothing.
  const float top = static_cast<float>(engine::Screen::height());
  auto label = [top](int row, std::string_view text) {
    // y is measured from the bottom: at a height of 1080 the rows start at 1030, 980 and 930.
    engine::ui::DebugLabels::Label({0.f, top - kLineHeight * static_cast<float>(row + 1)}, text, kGreen);
  };
  std::array<char, 48> line{};
  auto written = [&line](fmt::format_to_n_result<char*> result) {
    // format_to_n reports the untruncated length, so it is capped at the buffer's size. The view
    // is valid only until the next label overwrites the buffer.
    return std::string_view(line.data(), std::min(result.size, line.size()));
  };
  label(0, written(fmt::format_to_n(line.data(), line.size(), "FPS:{:.2f}", currFPS)));
  label(1, written(fmt::format_to_n(line.data(), line.size(), "宽: {}", engine::Screen::width())));
  label(2, written(fmt::format_to_n(line.data(), line.size(), "高: {}", engine::Screen::height())));
}

}  // namespace game
