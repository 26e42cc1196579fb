#include "app/client/scene_batch.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "app/client/primitive_meshes.h"

namespace app::client {
namespace {

// Every primitive twice: as fine as seen close up, then the coarse one for far items.
const IndexedMesh& UnitMesh(Primitive primitive, bool coarse) {
  static const std::array<IndexedMesh, 2 * kPrimitiveCount> meshes = [] {
    std::array<IndexedMesh, 2 * kPrimitiveCount> built;
    std::vector<MeshVertex> triangles;
    for (int m = 0; m < 2 * kPrimitiveCount; ++m) {
      BuildPrimitive(Primitive(m % kPrimitiveCount), m < kPrimitiveCount ? kRoundSides : kCoarseRoundSides,
                     triangles);
      built[std::size_t(m)] = Indexed(triangles);
    }
    return built;
  }();
  return meshes[std::size_t(int(primitive) + (coarse ? kPrimitiveCount : 0))];
}

glm::vec3 Grain(glm::vec3 metres, glm::vec3 scale) {
  if (scale.x >= scale.y && scale.x >= scale.z) return {metres.y, metres.z, metres.x};
  if (scale.y >= scale.z) return {metres.z, metres.x, metres.y};
  return metres;
}

}  // namespace

void SceneBatch::Build(const std::vector<DrawItem>& items, glm::vec3 camera, const glm::mat4* inView) {
  vertices_.clear();
  indices_.clear();
  for (auto& list : bySurface_) list.clear();
  for (const DrawItem& item : items)
    if (!inView || MayBeSeen(item.model, *inView)) bySurface_[std::size_t(item.surface)].push_back(&item);
  for (std::size_t s = 0; s < bySurface_.size(); ++s) {
    ranges_[s].first = indices_.size();
    for (const DrawItem* item : bySurface_[s]) Append(*item, camera);
    ranges_[s].count = indices_.size() - ranges_[s].first;
  }
}

void SceneBatch::Append(const DrawItem& item, glm::vec3 camera) {
  const IndexedMesh& mesh = UnitMesh(item.primitive, DrawnCoarse(item.primitive, item.model, camera));
  const glm::mat4& model = item.model;
  const glm::vec3 scale(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                        glm::length(glm::vec3(model[2])));
  // Blocks are scaled unevenly, so normals take the inverse transpose. For a rotation R times a
  // scale S that is R S^-1 = M S^-2: the model's own columns over their squared lengths, no inverse.
  const glm::vec3 inverseSquare = 1.f / glm::max(scale * scale, glm::vec3(1e-12f));
  const glm::mat3 turn(model);
  const glm::vec4 colourAndGlow(item.colour, item.glow);
  const auto base = unsigned(vertices_.size());
  for (const MeshVertex& v : mesh.vertices) {
    const glm::vec3 metres = v.position * scale;
    vertices_.push_back({glm::vec3(model * glm::vec4(v.position, 1.f)), turn * (v.normal * inverseSquare),
                         colourAndGlow, item.rim, Grain(metres, scale), (v.position.y + 0.5f) * scale.y});
  }
  for (unsigned index : mesh.indices) indices_.push_back(base + index);
}

}  // namespace app::client
