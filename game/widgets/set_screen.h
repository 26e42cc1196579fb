#pragma once
// SetScreen: lowers the rendering resolution to a size of the display's aspect ratio built on a
// 960 × 640 design size, at the first frame and after every resume, and reveals its panel 0.5 s later.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class SetScreen : public engine::Component {
 public:
  engine::Ref<engine::Object> Panel;

  void SetDesignContentScale();
  void OnShow();
  ENGINE_MESSAGES(ENGINE_MESSAGE(SetScreen, OnShow))

  int chosenWidth() const { return scaleWidth; }
  int chosenHeight() const { return scaleHeight; }

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  void OnApplicationPause(bool paused);
  void ChooseDesignSize();

  int scaleWidth = 0;
  int scaleHeight = 0;
  bool warnedNoDisplay_ = false;
};

}  // namespace game
