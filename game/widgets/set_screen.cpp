#include "game/widgets/set_screen.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/screen.h"

namespace game {
namespace {
constexpr int kDesignWidth = 960;
constexpr int kDesignHeight = 640;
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
  // The display's ratio against the design's 3:2, in whole numbers: floor(r * 640) and floor(960 / r)
  // with r = width / height, exact where a floating ratio (4:3 gives 719.99...) would lose a pixel.
  const long long w = display.x, h = display.y;
  int designWidth = kDesignWidth;
  int designHeight = kDesignHeight;
  if (2 * w > 3 * h)
    designWidth = static_cast<int>(w * kDesignHeight / h);
  else if (2 * w < 3 * h)
    designHeight = static_cast<int>(kDesignWidth * h / w);
  if (designWidth >= display.x) return;  // not wider than the design
  scaleWidth = designWidth;
  scaleHeight = designHeight;
}

void SetScreen::OnShow() {
  if (Panel) Panel->SetActive(true);
}

}  // namespace game
