#pragma once
// A slider of the interface model: a value between a minimum and a maximum (optionally whole
// numbers), value-changed listeners in registration order, and pointer input along its rectangle.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

class Slider : public Component, public PointerReceiver {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  bool interactable = true;
  Direction direction = Direction::LeftToRight;
  Event<float> onValueChanged;  // the new value, after it changed

  // The value, clamped into [min, max] and rounded when whole numbers are asked for.
  float value() const { return Constrain(value_); }
  // Clamps (and rounds) the value; listeners run when the result differs from the current value.
  void SetValue(float value);
  void SetValueWithoutNotify(float value) { value_ = Constrain(value); }
  // 0 at the minimum, 1 at the maximum (0 when they are equal).
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);
  // The value a pointer at that screen point asks for (the current value when it is off the line).
  float ValueAtScreenPoint(glm::vec2 screen) const;

  void OnPointerDown(const PointerEvent& e) override { FollowPointer(e); }
  void OnDrag(const PointerEvent& e) override { FollowPointer(e); }

 private:
  float Constrain(float v) const;
  void FollowPointer(const PointerEvent& e);
  float value_ = 0.f;
};

}  // namespace engine::ui
