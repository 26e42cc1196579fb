#pragma once
// The drawable part of an interface element: a colour with alpha and whether the pointer can hit
// it. Texts and images are graphics; an element without a raycast target lets the pointer through.
#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine::ui {

class Graphic : public Component {
 public:
  glm::vec4 color{1.f, 1.f, 1.f, 1.f};  // red, green, blue, alpha, each 0..1
  bool raycastTarget = true;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
};

}  // namespace engine::ui
