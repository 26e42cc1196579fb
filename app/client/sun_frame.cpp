/*
 * Boxes the drawn items in world space, then fits the sun's orthographic camera round that box.
 * The camera encloses the box's bounding sphere, so the projection's size follows the box's
 * diagonal and stays the same whichever way the light points.
 */
#include "app/client/sun_frame.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace app::client {

SceneBounds BoundsOf(const std::vector<DrawItem>& items, float grid, float limit) {
  SceneBounds bounds;
  for (const DrawItem& item : items) {
    // The unit primitive's half extents, turned and scaled by the model matrix.
    const glm::vec3 centre(item.model[3]);
    const glm::vec3 half = 0.5f * (glm::abs(glm::vec3(item.model[0])) + glm::abs(glm::vec3(item.model[1])) +
                                   glm::abs(glm::vec3(item.model[2])));
    if (bounds.empty) {
      bounds = {centre - half, centre + half, false};
      continue;
    }
    bounds.min = glm::min(bounds.min, centre - half);
    bounds.max = glm::max(bounds.max, centre + half);
  }
  if (bounds.empty) return bounds;
  const float step = std::max(grid, 1e-6f);
  // With a grid of 8, a side at -3.2 moves to -8 and one at 9 to 16. Clamping comes after
  // rounding, so the limit holds even when it is no multiple of the grid.
  bounds.min = glm::clamp(glm::floor(bounds.min / step) * step, -limit, limit);
  bounds.max = glm::clamp(glm::ceil(bounds.max / step) * step, -limit, limit);
  return bounds;
}

glm::mat4 SunViewProjection(const SceneBounds& bounds, glm::vec3 towardsLight, float& depthSpan) {
  const glm::vec3 towards =
      glm::length(towardsLight) > 0.f ? glm::normalize(towardsLight) : glm::vec3(0, 1, 0);
  const glm::vec3 centre = 0.5f * (bounds.min + bounds.max);
  // Half the diagonal reaches every corner; the minimum of 1 keeps the projection valid for empty
  // or point-sized bounds.
  const float radius = std::max(0.5f * glm::length(bounds.max - bounds.min), 1.f);
  // A sun straight overhead needs another up for the view.
  const glm::vec3 up = std::abs(towards.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 view = glm::lookAt(centre + towards * radius, centre, up);
  depthSpan = 2.f * radius;
  return glm::ortho(-radius, radius, -radius, radius, 0.f, depthSpan) * view;
}

}  // namespace app::client
