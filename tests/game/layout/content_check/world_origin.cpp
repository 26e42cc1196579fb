#include "tests/game/layout/content_check/world_origin.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "game/layout/arena_geometry.h"
#include "game/layout/walk_grid.h"
#include "tests/game/layout/content_check/layout_probe.h"

namespace game {
namespace {

constexpr float kSearchStep = 0.1f;  // metres between the spots tried round the origin

// The nearest spot within kOriginReach of the origin where the walker stands on walkable ground that no
// box buries and touches no solid.
std::optional<glm::vec3> FindOriginGround(const ArenaLayout& layout, const WalkerDef& walker) {
  std::optional<glm::vec3> best;
  const int steps = static_cast<int>(std::ceil(kOriginReach / kSearchStep));
  for (int iz = -steps; iz <= steps; ++iz) {
    for (int ix = -steps; ix <= steps; ++ix) {
      const float x = static_cast<float>(ix) * kSearchStep;
      const float z = static_cast<float>(iz) * kSearchStep;
      for (const ArenaBox& box : layout.boxes) {
        if (!box.walkable || FootprintDistance(box, x, z) > 0.0f) continue;
        const glm::vec3 spot{x, BoxTop(box), z};
        const float distance = glm::length(spot);
        if (distance > kOriginReach || (best && distance >= glm::length(*best))) continue;
        if (SurfaceBuried(layout, x, z, spot.y) || SolidInTheWay(layout, x, z, spot.y, walker)) continue;
        best = spot;
      }
    }
  }
  return best;
}

}  // namespace

OriginCheck CheckWorldOrigin(const ArenaLayout& layout, const WalkerDef& walker) {
  OriginCheck check;
  check.reachedFrom.assign(layout.playerSpawns.size(), false);
  check.sightBlockers.assign(layout.playerSpawns.size(), "no ground near the origin");
  check.ground = FindOriginGround(layout, walker);
  if (!check.ground) return check;
  const glm::vec3 ground = *check.ground;
  WalkGrid grid(layout, walker);
  // By the last level every door has long opened.
  const ArenaLayout open = WithDoorsAsBoxes(layout, true);
  const glm::vec3 eyes{0.0f, kEyeHeight, 0.0f};
  for (std::size_t i = 0; i < layout.playerSpawns.size(); ++i) {
    const glm::vec3 spawn = layout.playerSpawns[i].position;
    grid.ClearReached();
    check.reachedFrom[i] = grid.FloodFrom(spawn) && grid.ReachedAt(ground);
    const auto hit = FirstSolidHit(open, spawn + eyes, ground + eyes);
    check.sightBlockers[i] = hit ? DescribeSolid(open, *hit) : std::string();
  }
  return check;
}

}  // namespace game
