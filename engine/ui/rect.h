#pragma once
// An axis-aligned rectangle: its lower-left corner and its size, in pixels or canvas units.
#include <glm/vec2.hpp>

namespace engine::ui {

struct Rect {
  glm::vec2 min{0.f};
  glm::vec2 size{0.f};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  // Edges included; a rectangle of negative size contains nothing.
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

}  // namespace engine::ui
