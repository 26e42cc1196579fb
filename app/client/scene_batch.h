#pragma once
// One pass's items as a single world-space vertex stream: each item's unit primitive placed by its
// model on the CPU, grouped by surface material, so the whole pass is one draw call per material.
#include <array>
#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "app/client/scene_items.h"
#include "app/client/surface_materials.h"

namespace app::client {

struct SceneVertex {
  glm::vec3 position;  // world metres
  // The model's inverse transpose applied to the primitive's normal, not normalised: the shader
  // normalises it per pixel.
  glm::vec3 normal;
  glm::vec4 colourAndGlow;
  glm::vec4 rim;
  glm::vec3 grain;  // the piece's own metres with its longest side last (wood grain runs along it)
  float aboveBase;  // metres above the piece's foot
};

class SceneBatch {
 public:
  // A run of one material's indices.
  struct Range {
    std::size_t first = 0, count = 0;
  };

  // Replaces the stream with `items`. Round items far from `camera` take the coarse meshes; with
  // `inView`, items that cannot show in its view are left out. Allocates only while it grows.
  void Build(const std::vector<DrawItem>& items, glm::vec3 camera, const glm::mat4* inView = nullptr);

  const std::vector<SceneVertex>& vertices() const { return vertices_; }
  // Three a triangle, into vertices(); each material's in one run, in the order of Surface.
  const std::vector<unsigned>& indices() const { return indices_; }
  Range range(Surface surface) const { return ranges_[std::size_t(surface)]; }
  bool empty() const { return indices_.empty(); }

 private:
  void Append(const DrawItem& item, glm::vec3 camera);

  std::vector<SceneVertex> vertices_;
  std::vector<unsigned> indices_;
  std::array<Range, kSurfaceCount> ranges_{};
  std::array<std::vector<const DrawItem*>, kSurfaceCount> bySurface_;  // reused
};

}  // namespace app::client
