/*
 * Polls the screen orientation each frame and refits the panel's anchors when it changes. Displays
 * without a cut-out are left untouched.
 */
#include "game/widgets/notch_panel.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/services/my_tools.h"
#include "sdk/notch/notch_screen_helper.h"

namespace game {

void NotchPanel::OnStart() {
  // Must come before Fit, which needs the rectangle.
  rectTransform = object().GetComponent<engine::ui::RectTransform>();
  curOrientation = engine::Screen::orientation();
  Fit();
}

void NotchPanel::OnUpdate() {
  const engine::ScreenOrientation now = engine::Screen::orientation();
  if (now == curOrientation) return;
  Fit();
  curOrientation = now;
}

void NotchPanel::Fit() {
  if (!sdk::notch::NotchScreenHelper::hasNotch()) return;
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  if (!rectTransform || width <= 0 || height <= 0) {
    if (!std::exchange(warned_, true))
      engine::Log::Warningf(
          "NotchPanel on '{}': no rectangle or a screen of {} x {}; the panel stays as it is",
          object().name(), width, height);
    return;
  }
  engine::ui::RectTransform& rect = *rectTransform;
  switch (engine::Screen::orientation()) {
    case engine::ScreenOrientation::Portrait:
      // Anchors are fractions of the parent, so the pixels are divided by the screen's size: 44 of
      // 2200 is 0.02 before Round. The constant is a float, which keeps the division from
      // truncating to 0.
      rect.anchorMax = {1.f, 1.f - MyTools::Round(kCutOutPixels / height)};
      break;
    case engine::ScreenOrientation::LandscapeLeft:
      rect.anchorMin = {MyTools::Round(kCutOutPixels / width), 0.f};
      break;
    case engine::ScreenOrientation::LandscapeRight:
      rect.anchorMax = {1.f - MyTools::Round(kCutOutPixels / width), 1.f};
      break;
    // Any other orientation leaves anchors and offsets as they are.
    default:
      return;
  }
  // Both offsets zero: the rectangle is exactly its anchors' span.
  rect.sizeDelta = {0.f, 0.f};
  rect.SetAnchoredPosition({0.f, 0.f});
}

}  // namespace game
