#pragma once
// GradientAni: spins the angle of the gradient effect on its object by 5 degrees every 0.01 s
// (at most one step a frame) while the component is enabled, wrapping from 180 to -180.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/gradient.h"

namespace game {

class GradientAni : public engine::Component {
 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  engine::Routine StartAni();

  engine::Ref<engine::ui::Gradient> gradient_;
};

}  // namespace game
