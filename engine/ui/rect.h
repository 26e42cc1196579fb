#pragma once
// An axis-aligned rectangle of the interface model: its lower-left corner and its size, in pixels
// or canvas units. Layout results, hit tests and subtree bounds use it.
#include <glm/common.hpp>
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
  // The smallest rectangle holding both; a rectangle of negative size counts as empty.
  static Rect Union(const Rect& a, const Rect& b) {
    if (a.size.x < 0.f || a.size.y < 0.f) return b;
    if (b.size.x < 0.f || b.size.y < 0.f) return a;
    glm::vec2 lo = glm::min(a.min, b.min);
    return Rect{lo, glm::max(a.max(), b.max()) - lo};
  }
  static Rect Empty() { return Rect{{0.f, 0.f}, {-1.f, -1.f}}; }
};

}  // namespace engine::ui
