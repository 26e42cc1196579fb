#include "game/widgets/set_screen.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/screen.h"

namespace game {
namespace {
constexpr int kDesignWidth = 960;
constexpr int kDesignHeight = 640;
constexpr double kDesignRatio = 1.5;
// The design sizes are whole pixels of a ratio worked out in floating point; a ratio such as
// 4:3 must not lose its last pixel to rounding (960 / (4/3) is 720, not 719.99).
int WholePixels(double value) {
  return static_cast<int>(std::floor(value + 1e-6));
}
}  // namespace

void SetScreen::OnEnable() {
  engine::Application::pauseChanged().Add<&SetScreen::OnApplicationPause>(*this);
}

void SetScreen::OnDisable() {
  engine::Application::pauseChanged().Remove<&SetScreen::OnApplicationPause>(*this);
}

void SetScreen::OnStart() {
  if (Panel) Panel->SetActive(false);
  SetDesignContentScale();
}

void SetScreen::OnApplicationPause(bool paused) {
  if (!paused) SetDesignContentScale();
}

void SetScreen::SetDesignContentScale() {
  if (scaleWidth == 0 && scaleHeight == 0) ChooseDesignSize();
  if (scaleWidth > 0 && scaleHeight > 0) {
    // Alternating between two widths one pixel apart makes every request a change of size.
    scaleWidth += scaleWidth % 2 == 0 ? 1 : -1;
    engine::Screen::SetResolution(scaleWidth, scaleHeight, true);
  }
  Invoke("OnShow", 0.5f);
}

void SetScreen::ChooseDesignSize() {
  const glm::ivec2 display = engine::Screen::currentResolution();
  if (display.x <= 0 || display.y <= 0) {
    if (!std::exchange(warnedNoDisplay_, true))
      engine::Log::Warningf("SetScreen: the display reports {} x {} pixels; the rendering size stays",
                            display.x, display.y);
    return;
  }
  const double ratio = static_cast<double>(display.x) / display.y;
  int designWidth = kDesignWidth;
  int designHeight = kDesignHeight;
  if (ratio > kDesignRatio)
    designWidth = WholePixels(ratio * kDesignHeight);
  else if (ratio < kDesignRatio)
    designHeight = WholePixels(kDesignWidth / ratio);
  if (static_cast<double>(designWidth) / display.x >= 1.0) return;  // not wider than the design
  scaleWidth = designWidth;
  scaleHeight = designHeight;
}

void SetScreen::OnShow() {
  if (Panel) Panel->SetActive(true);
}

}  // namespace game
