#pragma once
// ArcSlider: a handle dragged along an arc between two angles. While the pointer is over the slider
// and held, the handle goes half the way to the pointer's angle each frame; the slider's parent
// image shades from green to blue and its text shows the position from 0 to 1.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"

namespace game {

class ArcSlider : public engine::Component, public engine::ui::PointerReceiver {
 public:
  engine::Ref<engine::ui::Image> handleButton;
  float ignoreInTouchRadiusHandleOffset = 10.f;  // set: from the rim; after the start: the dead zone's radius
  float firstAngle = 30.f;
  float secondAngle = 150.f;

  // Puts the handle back where it started.
  void ReSet();

  float currentAngle() const { return tempAngle; }

  void OnPointerEnter(const engine::ui::PointerEvent&) override;
  void OnPointerExit(const engine::ui::PointerEvent&) override;
  void OnPointerDown(const engine::ui::PointerEvent&) override { isPointerDown = true; }
  void OnPointerUp(const engine::ui::PointerEvent&) override { isPointerDown = false; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Routine TrackPointer();
  void Follow(glm::vec2 local);
  void ShowPosition();

  float circleRadius = 0;
  bool isPointerDown = false;
  glm::vec3 handleButtonLocation{0.f};
  float tempAngle = 30.f;
  bool warned_ = false;
};

}  // namespace game
