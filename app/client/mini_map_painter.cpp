/*
 * Paints the minimap in window points, back to front: disc and rings, view wedge, player arrow,
 * then the enemy marks. The player stays at the centre facing up, so just the marks move. The map
 * refills the caller's list on each paint, and MiniMapPoint turns each offset in metres into a
 * point.
 */
#include "app/client/mini_map_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/client/aid_outline.h"

namespace app::client {
namespace {

ImU32 Colour(glm::vec3 rgb, float alpha) {
  return ImGui::ColorConvertFloat4ToU32({rgb.r, rgb.g, rgb.b, alpha});
}

constexpr float kViewHalfDegrees = 35.f;  // the wedge's half width, near the camera's own

}  // namespace

glm::vec2 MiniMapPoint(glm::vec2 centre, float radius, float range, glm::vec2 offset) {
  // With radius 60 and range 30 the scale is 2, so an offset of (10, 5) lands 20 right of the
  // centre and 10 above it. A range of zero or less puts every mark on the centre instead of
  // dividing by it.
  const float scale = range > 0.f ? radius / range : 0.f;
  return centre + glm::vec2(offset.x, -offset.y) * scale;
}

void PaintMiniMap(ImDrawList& list, glm::vec2 topLeft, glm::vec2 size, const game::MiniMap& map,
                  std::vector<game::MiniMapBlip>& blips) {
  const float radius = 0.5f * std::min(size.x, size.y);
  // A rectangle under 8 points on its shorter side draws nothing and leaves the list unread.
  if (radius < 4.f) return;
  const glm::vec2 centre = topLeft + size * 0.5f;
  const ImVec2 c(centre.x, centre.y);
  const int segments = 48;
  list.AddCircleFilled(c, radius, IM_COL32(13, 10, 9, 168), segments);
  list.AddCircle(c, radius, IM_COL32(216, 204, 178, 200), segments, std::max(1.f, radius / 60.f));
  list.AddCircle(c, radius * 0.5f, IM_COL32(216, 204, 178, 70), segments, 1.f);

  // The view: a faint wedge up from the centre and the player's arrow on it.
  const float a = kViewHalfDegrees * 3.14159265f / 180.f;
  // Both far corners lie on the outer ring, but the edge between them is straight, so dead ahead
  // the wedge reaches about 0.82 of the radius.
  const ImVec2 left(c.x - radius * std::sin(a), c.y - radius * std::cos(a));
  const ImVec2 right(c.x + radius * std::sin(a), c.y - radius * std::cos(a));
  list.AddTriangleFilled(c, left, right, IM_COL32(255, 244, 214, 34));
  const float arrow = radius * 0.09f;
  list.AddTriangleFilled({c.x, c.y - arrow * 1.4f}, {c.x - arrow, c.y + arrow}, {c.x + arrow, c.y + arrow},
                         IM_COL32(255, 248, 230, 240));

  map.Read(blips);
  const float dot = std::max(2.5f, radius * 0.07f);
  // The farthest first, so that the nearest stays on top.
  for (auto it = blips.rbegin(); it != blips.rend(); ++it) {
    // Shrinking the radius by the dot's own keeps a round mark at full range inside the ring: at
    // radius 100 the dot is 7 and its centre lands 93 out.
    const glm::vec2 p = MiniMapPoint(centre, radius - dot, map.rangeMetres, it->offset);
    const ImU32 fill = Colour(OutlineColour(it->kind), 1.f);
    const ImVec2 at(p.x, p.y);
    if (it->kind == game::EnemyKind::MagicSkeleton) {
      const float d = dot * 1.6f;
      list.AddQuadFilled({at.x, at.y - d}, {at.x + d, at.y}, {at.x, at.y + d}, {at.x - d, at.y}, fill);
      list.AddQuad({at.x, at.y - d}, {at.x + d, at.y}, {at.x, at.y + d}, {at.x - d, at.y},
                   IM_COL32(0, 0, 0, 200));
    } else {
      list.AddCircleFilled(at, dot, fill, 12);
      list.AddCircle(at, dot, IM_COL32(0, 0, 0, 200), 12, 1.f);
    }
  }
}

}  // namespace app::client
