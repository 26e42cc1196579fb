#pragma once
// The sun's frame for the shadow map: the bounds of what is drawn, rounded out to a coarse grid so
// the map stays put while enemies move, and the orthographic view-projection that holds those bounds.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "app/client/scene_items.h"

namespace app::client {

struct SceneBounds {
  glm::vec3 min{0.f};
  glm::vec3 max{0.f};
  bool empty = true;
};

// The world-space box round every item, each side moved out to the next multiple of `grid` metres
// and clamped to ±`limit` (a stray far item does not spread the map thin).
SceneBounds BoundsOf(const std::vector<DrawItem>& items, float grid = 8.f, float limit = 160.f);

// Looking along -`towardsLight` at the bounds: every point in them lands inside the clip cube.
// `depthSpan` receives the metres the depth range covers (for the depth bias).
glm::mat4 SunViewProjection(const SceneBounds& bounds, glm::vec3 towardsLight, float& depthSpan);

}  // namespace app::client
