#pragma once
// The fill of a drawn slider: the painter draws images, not slider values, so this keeps the fill
// image as long (or, upright, as tall) as the slider's value every frame.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace game {

class SliderFill : public engine::Component {
 public:
  engine::Ref<engine::ui::Slider> slider;
  engine::Ref<engine::ui::RectTransform> fill;

 protected:
  void OnUpdate() override {
    const engine::ui::Slider* s = slider.get();
    engine::ui::RectTransform* f = fill.get();
    if (!s || !f) return;
    const float t = s->normalizedValue();
    if (s->direction == engine::ui::Slider::Direction::BottomToTop) {
      f->anchorMax = {1.f, t};
    } else {
      f->anchorMax = {t, 1.f};
    }
  }
};

}  // namespace game
