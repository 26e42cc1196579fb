/*
 * Keeps a value within its limits and maps pointer positions to values. Presses and drags go
 * through ValueAtScreenPoint to SetValue, and value() constrains again on reading, so changed
 * limits apply without a new write.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

float Slider::Constrain(float v) const {
  // Limits may be given in reverse; NaN is replaced first because clamp would let it through.
  float lo = std::min(minValue, maxValue);
  float hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  float before = value();
  value_ = Constrain(v);
  if (value_ != before) onValueChanged.Raise(value_);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.f;
  return (value() - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.f, 1.f));
}

float Slider::ValueAtScreenPoint(glm::vec2 screen) const {
  auto* rt = object().GetComponent<RectTransform>();
  glm::vec2 local;
  if (!rt || !rt->ScreenToLocal(screen, local)) return value();
  const Rect& r = rt->rect();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  float extent = horizontal ? r.size.x : r.size.y;
  if (extent <= 0.f) return value();
  float t = horizontal ? (local.x - r.min.x) / extent : (local.y - r.min.y) / extent;
  // Local coordinates grow rightwards and upwards. RightToLeft over 0 to 10, a quarter from the
  // left: t turns from 0.25 into 0.75, giving 7.5.
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.f - t;
  return Constrain(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

void Slider::FollowPointer(const PointerEvent& e) {
  if (!interactable || !isActiveAndEnabled()) return;
  SetValue(ValueAtScreenPoint(e.position));
}

}  // namespace engine::ui
