#pragma once
// NotchPanel: pulls its panel's edge in by 44 pixels' worth on a display with a cut-out, on the
// side the cut-out is in the current orientation; fits at the first frame and on every turn.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"

namespace game {

class NotchPanel : public engine::Component {
 public:
  static constexpr float kCutOutPixels = 44.f;

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void Fit();

  engine::Ref<engine::ui::RectTransform> rectTransform;
  engine::ScreenOrientation curOrientation = engine::ScreenOrientation::Unknown;
  bool warned_ = false;
};

}  // namespace game
