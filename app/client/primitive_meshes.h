#pragma once
// The unit primitives the renderer scales into place: a box, an upright cylinder, a cone, a capsule
// and a sphere, each inside the cube -0.5..0.5, as plain triangle lists with outward per-vertex normals.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "app/client/scene_items.h"

namespace app::client {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;  // unit, pointing out of the solid
};

// Round shapes use `sides` segments around (at least 3).
void BuildPrimitive(Primitive primitive, int sides, std::vector<MeshVertex>& out);

// The triangle list as shared vertices and the indices that draw it: each vertex that recurs with the
// same position and normal is kept once, in the order of first use, so it is shaded once.
struct IndexedMesh {
  std::vector<MeshVertex> vertices;
  std::vector<unsigned> indices;
};
IndexedMesh Indexed(const std::vector<MeshVertex>& triangles);

// Sides round a round primitive as seen close up, and far away, where it spans a few dozen pixels
// and eight sides look as round as twenty.
inline constexpr int kRoundSides = 20;
inline constexpr int kCoarseRoundSides = 8;

// Metres from the camera beyond which a round item may take the coarse mesh.
inline constexpr float kCoarseMeshMetres = 18.f;

// Whether an item of `primitive` placed by `model` is drawn with the coarse mesh seen from `camera`:
// a round one whose nearest possible point (its centre less its largest half extent) is farther than
// kCoarseMeshMetres. Boxes have no sides to spare; a big item close to the camera stays fine.
bool DrawnCoarse(Primitive primitive, const glm::mat4& model, glm::vec3 camera);

// Whether an item placed by `model` may show in the view of `viewProjection`: false only when all eight
// corners of its box lie beyond one and the same side of the view. Items behind the camera or off to a
// side are then left out of the camera's passes, where each of their vertices would still be worked out.
bool MayBeSeen(const glm::mat4& model, const glm::mat4& viewProjection);

}  // namespace app::client
