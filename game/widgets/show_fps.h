#pragma once
// ShowFPS: a diagnostic overlay with the frame rate (averaged over updateInterval of real time) and
// the screen size, drawn as three green labels in the top-left corner.
#include <array>

#include "engine/core/component.h"

namespace game {

class ShowFPS : public engine::Component {
 public:
  float updateInterval = 0.5f;  // seconds

  float currentFps() const { return currFPS; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void DrawLabels();

  double lastInterval = 0;
  int frames = 0;
  float currFPS = 0;
};

}  // namespace game
