#pragma once
// BGResize: sizes a background image so that it covers its canvas without distortion, overflowing
// it on one axis, at the first frame.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/rect_transform.h"

namespace game {

class BGResize : public engine::Component {
 public:
  engine::Ref<engine::ui::RectTransform> canvas;

  // Fits the image now (the first frame does it too).
  void Resize();

 protected:
  void OnStart() override { Resize(); }

 private:
  float canvasW = 0, canvasH = 0, imgW = 0, imgH = 0;
  bool warned_ = false;
};

}  // namespace game
