#pragma once
// Rotate: spins its object about the vertical axis at 100 degrees a second, from the angles it had at
// the first frame (rotations made by others are overwritten).
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace game {

class Rotate : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 100.f;

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  glm::vec3 angle{0.f};
};

}  // namespace game
