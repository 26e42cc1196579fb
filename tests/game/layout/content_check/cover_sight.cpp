#include "tests/game/layout/content_check/cover_sight.h"

#include <glm/vec2.hpp>

#include <cmath>
#include <numbers>
#include <optional>

#include "game/layout/walk_grid.h"
#include "tests/game/layout/content_check/layout_probe.h"

namespace game {
namespace {

// Parameter 0..1 along a→b of the first static obstacle the segment enters, if any.
std::optional<float> FirstHit(const ArenaLayout& layout, glm::vec3 a, glm::vec3 b) {
  const auto hit = FirstSolidHit(layout, a, b);
  return hit ? std::optional<float>(hit->t) : std::nullopt;
}

// The chest of a standing target on reachable ground that the crouching point is hidden from by an
// obstacle close in front, while the point's sight height sees it. Searched outwards along rays.
std::optional<glm::vec3> FindCoverTarget(const ArenaLayout& layout, const WalkGrid& grid, glm::vec3 point) {
  constexpr int kDirections = 48;
  constexpr float kNearest = 2.0f;  // metres: closer targets say nothing about cover
  constexpr float kStep = 0.5f;     // metres between samples along a ray
  const glm::vec3 sight = point + glm::vec3{0.0f, kCoverSightRaise, 0.0f};
  for (int d = 0; d < kDirections; ++d) {
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(d) / kDirections;
    const glm::vec2 dir{std::sin(angle), std::cos(angle)};
    for (float range = kNearest; range <= kCoverSearchRange; range += kStep) {
      const float x = point.x + dir.x * range;
      const float z = point.z + dir.y * range;
      const int cell = grid.CellAt(x, z);
      if (cell < 0) continue;
      const CellSurfaces& surfaces = grid.Surfaces(cell);
      for (int s = 0; s < surfaces.count; ++s) {
        if (!grid.Reached({cell, s})) continue;
        const glm::vec3 chest{x, surfaces.height[static_cast<std::size_t>(s)] + kTargetChestHeight, z};
        const auto low = FirstHit(layout, point, chest);
        if (!low || *low * range > kCoverNearRange) continue;
        if (!FirstHit(layout, sight, chest)) return chest;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<CoverSightResult> CheckCoverSight(const ArenaLayout& layout, const WalkerDef& walker) {
  std::vector<CoverSightResult> results(layout.coverPoints.size());
  if (layout.playerSpawns.empty()) return results;
  WalkGrid grid(layout, walker);
  if (!grid.FloodFrom(layout.playerSpawns.front().position)) return results;
  for (std::size_t p = 0; p < layout.coverPoints.size(); ++p) {
    if (const auto target = FindCoverTarget(layout, grid, layout.coverPoints[p]))
      results[p] = {true, *target};
  }
  return results;
}

}  // namespace game
