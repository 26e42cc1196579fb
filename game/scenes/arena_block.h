#pragma once
// ArenaBlock: the look of one piece of an arena's static geometry (a box or an upright cylinder),
// read by the desktop renderer and the reports. Its collider, when it has one, sits beside it.
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace game {

class ArenaBlock : public engine::Component {
 public:
  enum class Shape { Box, Cylinder, Cone };
  Shape shape = Shape::Box;
  glm::vec3 size{1.f};  // metres: full box extents, or (2r, height, 2r) for round shapes
  glm::vec3 colour{0.7f};
  bool walkable = false;
};

}  // namespace game
