#include "engine/nav/nav_geometry.h"

namespace engine {

void NavGeometry::AddBox(glm::vec3 min, glm::vec3 max) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // Corners: bit 0 picks x, bit 1 picks y, bit 2 picks z.
  for (int corner = 0; corner < 8; ++corner) {
    vertices.push_back({corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z});
  }
  // Faces wound so that their normals point out of the box (Recast treats the top as walkable
  // only when it faces up).
  static constexpr std::uint32_t kFaces[6][4] = {
      {2, 6, 7, 3},  // top (+y)
      {0, 1, 5, 4},  // bottom (-y)
      {0, 4, 6, 2},  // -x
      {1, 3, 7, 5},  // +x
      {0, 2, 3, 1},  // -z
      {4, 5, 7, 6},  // +z
  };
  for (const auto& face : kFaces) {
    indices.insert(indices.end(), {base + face[0], base + face[1], base + face[2]});
    indices.insert(indices.end(), {base + face[0], base + face[2], base + face[3]});
  }
}

}  // namespace engine
