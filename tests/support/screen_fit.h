#pragma once
// For the interface's fit tests: lays a canvas out for a window size and lists what a player would
// see as broken there (a text or control off the window, controls on top of each other, a caption
// under a control, a text too small to read or taller than its box). Geometry only, no window.
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/vec2.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"

namespace testsupport {

// Drawn text below this many pixels is too small to read.
inline constexpr float kMinTextPixels = 12.f;

struct FitElement {
  const engine::Object* object;
  engine::ui::Rect rect;   // pixels
  bool onControl = false;  // a text on a control is its label
};

inline bool Inside(const engine::ui::Rect& r, glm::vec2 window) {
  constexpr float kSlack = 0.5f;  // rounding of the layout
  return r.min.x >= -kSlack && r.min.y >= -kSlack && r.max().x <= window.x + kSlack &&
         r.max().y <= window.y + kSlack;
}

inline bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
  const float w = std::min(a.max().x, b.max().x) - std::max(a.min.x, b.min.x);
  const float h = std::min(a.max().y, b.max().y) - std::max(a.min.y, b.min.y);
  return w > 0.5f && h > 0.5f;
}

inline bool TakesPointer(const engine::Object& o) {
  if (const auto* b = o.GetComponent<engine::ui::Button>()) return b->enabled() && b->interactable;
  if (const auto* s = o.GetComponent<engine::ui::Slider>()) return s->enabled() && s->interactable;
  return false;
}

// Walks what is shown below `node`, collecting texts and controls and noting text faults.
inline void CollectShown(const engine::Transform& node, float scale, glm::vec2 window, bool onControl,
                         std::vector<FitElement>& controls, std::vector<FitElement>& texts,
                         std::vector<std::string>& problems) {
  const engine::Object& o = node.object();
  if (!o.activeSelf()) return;
  if (const auto* rt = o.GetComponent<engine::ui::RectTransform>(); rt && rt->laidOut()) {
    const engine::ui::Rect& r = rt->screenRect();
    const auto* text = o.GetComponent<engine::ui::Text>();
    const bool shownText = text && text->enabled();
    if ((shownText || TakesPointer(o)) && !Inside(r, window))
      problems.push_back(fmt::format("{} is off the window ({:.0f},{:.0f} {:.0f}x{:.0f})",
                                     engine::ui::UiDriver::PathOf(o), r.min.x, r.min.y, r.size.x, r.size.y));
    if (shownText && float(text->fontSize) * scale < kMinTextPixels - 0.01f)
      problems.push_back(fmt::format("{} is drawn at {:.1f} px", engine::ui::UiDriver::PathOf(o),
                                     float(text->fontSize) * scale));
    if (shownText && float(text->fontSize) * scale > r.size.y + 0.5f)
      problems.push_back(fmt::format("{}: a line of {} is taller than its box ({:.0f})",
                                     engine::ui::UiDriver::PathOf(o), text->fontSize, r.size.y / scale));
    if (shownText && !text->text().empty()) texts.push_back({&o, r, onControl});
    if (TakesPointer(o)) {
      controls.push_back({&o, r});
      onControl = true;
    }
  }
  for (const engine::Transform* child : node.children())
    CollectShown(*child, scale, window, onControl, controls, texts, problems);
}

// Lays `canvas` out for a window of `window` pixels and returns every fault, one line each.
inline std::vector<std::string> FitProblems(engine::ui::Canvas& canvas, glm::vec2 window) {
  canvas.Layout(window);
  std::vector<FitElement> controls, texts;
  std::vector<std::string> problems;
  CollectShown(canvas.object().transform(), canvas.currentScale(), window, false, controls, texts, problems);
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      if (Overlap(controls[i].rect, controls[j].rect))
        problems.push_back(fmt::format("{} overlaps {}", engine::ui::UiDriver::PathOf(*controls[i].object),
                                       engine::ui::UiDriver::PathOf(*controls[j].object)));
  // A caption under a control it does not belong to is hidden or reads as the control's.
  for (const FitElement& text : texts) {
    if (text.onControl) continue;
    for (const FitElement& control : controls)
      if (Overlap(text.rect, control.rect))
        problems.push_back(fmt::format("{} lies under {}", engine::ui::UiDriver::PathOf(*text.object),
                                       engine::ui::UiDriver::PathOf(*control.object)));
  }
  return problems;
}

// The window sizes every screen is checked at: the smallest and largest supported, 16:9, 4:3, 21:9.
inline constexpr glm::vec2 kFitWindows[] = {
    {640.f, 360.f}, {1280.f, 720.f}, {2560.f, 1440.f}, {1024.f, 768.f}, {2560.f, 1080.f},
};

}  // namespace testsupport
