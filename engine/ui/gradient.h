#pragma once
// A gradient effect on an interface graphic: the graphic is drawn shaded from one colour to the
// other along a direction turned by `rotation` degrees (0: from bottom to top, counter-clockwise).
#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine::ui {

class Gradient : public Component {
 public:
  glm::vec4 from{1.f, 1.f, 1.f, 1.f};
  glm::vec4 to{0.f, 0.f, 0.f, 1.f};
  float rotation = 0.f;  // degrees
};

}  // namespace engine::ui
