/*
 * Measures what lies ahead of a spawn: how far the walker gets, how far three sight lines stay
 * open, and how many cover points fall within an angle. All three take their direction from
 * SpawnFacing. The walk and the view use a copy of the layout with shut doors as boxes, and
 * describe blockers from that same copy. The walk carries its ground height from step to step:
 * NextGround finds the surface, SolidInTheWay tests the body on it, and MissingGround words the
 * failure.
 */
#include "tests/game/layout/content_check/spawn_view.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "game/layout/arena_geometry.h"
#include "tests/game/layout/content_check/layout_probe.h"

namespace game {
namespace {

constexpr float kWalkStep = 0.1f;  // metres between the body's positions along the walk

// The walkable top under (x, z) nearest to `ground` and within the step height of it.
std::optional<float> NextGround(const ArenaLayout& layout, float x, float z, float ground, float stepHeight) {
  std::optional<float> best;
  for (const ArenaBox& box : layout.boxes) {
    if (!box.walkable || FootprintDistance(box, x, z) > 0.0f) continue;
    const float top = BoxTop(box);
    // The small slack keeps a step of exactly the step height from being refused through rounding.
    if (std::abs(top - ground) > stepHeight + 1e-4f || SurfaceBuried(layout, x, z, top)) continue;
    if (!best || std::abs(top - ground) < std::abs(*best - ground)) best = top;
  }
  return best;
}

// Why there is no ground to walk on at (x, z): the nearest ledge is too high or too low, or there is
// nothing at all.
std::string MissingGround(const ArenaLayout& layout, float x, float z, float ground) {
  const ArenaBox* nearest = nullptr;
  for (const ArenaBox& box : layout.boxes) {
    // The same filter as in NextGround but without the height limit, so after NextGround fails, a
    // box found here is one refused for its height.
    if (!box.walkable || FootprintDistance(box, x, z) > 0.0f || SurfaceBuried(layout, x, z, BoxTop(box)))
      continue;
    if (!nearest || std::abs(BoxTop(box) - ground) < std::abs(BoxTop(*nearest) - ground)) nearest = &box;
  }
  if (!nearest) return "the edge of the walkable ground";
  std::ostringstream text;
  // The height is signed: from ground 0, a top at 0.8 reads 0.8 and a drop to -1 reads -1.
  text << "a ledge of " << BoxTop(*nearest) - ground << " m onto box '" << nearest->name << "'";
  return text.str();
}

}  // namespace

glm::vec3 SpawnFacing(const ArenaSpawn& spawn) {
  return {std::sin(Radians(spawn.yawDegrees)), 0.0f, std::cos(Radians(spawn.yawDegrees))};
}

WalkAhead WalkStraightAhead(const ArenaLayout& layout, const ArenaSpawn& spawn, float range,
                            const WalkerDef& walker) {
  // A level starts with the doors shut, so they stand in the way like walls.
  const ArenaLayout shut = WithDoorsAsBoxes(layout, false);
  const glm::vec3 facing = SpawnFacing(spawn);
  float ground = spawn.position.y;
  WalkAhead walk;
  const int steps = static_cast<int>(std::ceil(range / kWalkStep));
  for (int i = 0; i <= steps; ++i) {
    // The last position is cut to the range: 0.25 m is tried at 0, 0.1, 0.2 and 0.25. Position 0
    // tests the spawn itself.
    const float along = std::min(static_cast<float>(i) * kWalkStep, range);
    const glm::vec3 at = spawn.position + facing * along;
    const auto next = NextGround(shut, at.x, at.z, ground, walker.stepHeight);
    if (!next) {
      walk.blocker = MissingGround(shut, at.x, at.z, ground);
      return walk;
    }
    // Updated before the solid test, so the body is judged from the ground it now stands on and a
    // staircase can be climbed step by step.
    ground = *next;
    if (const auto solid = SolidInTheWay(shut, at.x, at.z, ground, walker)) {
      walk.blocker = DescribeSolid(shut, *solid);
      return walk;
    }
    // Set only after both tests pass, so a stopped walk reports the last position that held, or 0
    // if the spawn itself fails.
    walk.clear = along;
  }
  return walk;
}

ViewAhead LookStraightAhead(const ArenaLayout& layout, const ArenaSpawn& spawn, float range) {
  const ArenaLayout shut = WithDoorsAsBoxes(layout, false);
  const glm::vec3 facing = SpawnFacing(spawn);
  // The facing turned a quarter on the ground: facing +Z gives +X.
  const glm::vec3 side{facing.z, 0.0f, -facing.x};
  const glm::vec3 eye = spawn.position + glm::vec3(0.0f, kSpawnEyeHeight, 0.0f);
  ViewAhead view{range, {}};
  for (const float offset : {0.0f, -kSpawnViewHalfWidth, kSpawnViewHalfWidth}) {
    const glm::vec3 from = eye + side * offset;
    const auto hit = FirstSolidHit(shut, from, from + facing * range);
    // Only a nearer hit replaces the result, so on a tie the middle line, tried first, names the
    // blocker.
    if (!hit || hit->t * range >= view.clear) continue;
    view.clear = hit->t * range;
    view.blocker = DescribeSolid(shut, *hit);
  }
  return view;
}

int CoverPointsInView(const ArenaLayout& layout, const ArenaSpawn& spawn, float halfAngleDegrees) {
  const glm::vec3 facing = SpawnFacing(spawn);
  const float minCos = std::cos(Radians(halfAngleDegrees));
  int inView = 0;
  for (const glm::vec3& cover : layout.coverPoints) {
    const float dx = cover.x - spawn.position.x;
    const float dz = cover.z - spawn.position.z;
    const float distance = std::hypot(dx, dz);
    // A cover point right at the spawn has no bearing, and its zero distance would be divided by
    // below.
    if (distance <= 0.0f || distance > kSpawnViewRange) continue;
    // Compares cosines, which shrink as the angle grows. Facing +Z with a half angle of 45
    // degrees, a cover point at dx 3, dz 4 gives 0.8 against about 0.707 and counts.
    if ((dx * facing.x + dz * facing.z) / distance >= minCos) ++inView;
  }
  return inView;
}

}  // namespace game
