#pragma once
// The unit primitives the renderer scales into place: a box, an upright cylinder, a cone, a capsule
// and a sphere, each inside the cube -0.5..0.5, as plain triangle lists with outward per-vertex normals.
#include <vector>

#include <glm/vec3.hpp>

#include "app/client/scene_items.h"

namespace app::client {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;  // unit, pointing out of the solid
};

// Round shapes use `sides` segments around (at least 3).
void BuildPrimitive(Primitive primitive, int sides, std::vector<MeshVertex>& out);

}  // namespace app::client
