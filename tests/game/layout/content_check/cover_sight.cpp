#include "tests/game/layout/content_check/cover_sight.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "game/layout/arena_geometry.h"
#include "game/layout/walk_grid.h"

namespace game {
namespace {

// Clips [t0, t1] against lo <= start + t * delta <= hi. False when nothing is left.
bool ClipSlab(float start, float delta, float lo, float hi, float& t0, float& t1) {
  if (std::abs(delta) < 1e-9f) return start >= lo && start <= hi;
  float enter = (lo - start) / delta;
  float leave = (hi - start) / delta;
  if (enter > leave) std::swap(enter, leave);
  t0 = std::max(t0, enter);
  t1 = std::min(t1, leave);
  return t0 <= t1;
}

// Parameter 0..1 where the segment a→b first enters the solid, if it does.
std::optional<float> SegmentHit(const ArenaBox& box, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 la = ToLocal(box, a);
  const glm::vec3 delta = ToLocal(box, b) - la;
  const glm::vec3 half = box.size / 2.0f;
  float t0 = 0.0f;
  float t1 = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (!ClipSlab(la[axis], delta[axis], -half[axis], half[axis], t0, t1)) return std::nullopt;
  }
  return t0;
}

std::optional<float> SegmentHit(const ArenaCylinder& cylinder, glm::vec3 a, glm::vec3 b) {
  float t0 = 0.0f;
  float t1 = 1.0f;
  const float half = cylinder.height / 2;
  if (!ClipSlab(a.y, b.y - a.y, cylinder.centre.y - half, cylinder.centre.y + half, t0, t1))
    return std::nullopt;
  const glm::vec2 start{a.x - cylinder.centre.x, a.z - cylinder.centre.z};
  const glm::vec2 delta{b.x - a.x, b.z - a.z};
  const float qa = glm::dot(delta, delta);
  const float qb = 2.0f * glm::dot(start, delta);
  const float qc = glm::dot(start, start) - cylinder.radius * cylinder.radius;
  if (qa < 1e-12f) return qc <= 0.0f ? std::optional<float>(t0) : std::nullopt;
  const float discriminant = qb * qb - 4.0f * qa * qc;
  if (discriminant < 0.0f) return std::nullopt;
  const float root = std::sqrt(discriminant);
  t0 = std::max(t0, (-qb - root) / (2.0f * qa));
  t1 = std::min(t1, (-qb + root) / (2.0f * qa));
  if (t0 > t1) return std::nullopt;
  return t0;
}

// Parameter 0..1 along a→b of the first static obstacle the segment enters, if any.
std::optional<float> FirstHit(const ArenaLayout& layout, glm::vec3 a, glm::vec3 b) {
  std::optional<float> nearest;
  auto keep = [&](std::optional<float> t) {
    if (t && (!nearest || *t < *nearest)) nearest = t;
  };
  for (const ArenaBox& box : layout.boxes) keep(SegmentHit(box, a, b));
  for (const ArenaCylinder& cylinder : layout.cylinders) keep(SegmentHit(cylinder, a, b));
  return nearest;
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
