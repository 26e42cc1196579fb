/*
 * Runs a fixed series of checks over a parsed layout and stops at the first fault, which carries
 * the field path and a readable reason. Whole-layout checks (counts, doors, extent) come before
 * the per-point ones, which rely on them. Each spawn, crate and cover point is then tested against
 * the solids and against one walk grid flooded from the first player spawn. Spacing between points
 * is compared last, with cover points brought down to the ground they stand on.
 */
#include "game/layout/arena_validation.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/layout/arena_geometry.h"
#include "game/layout/arena_walker.h"
#include "game/layout/walk_grid.h"

namespace game {
namespace {

using Fault = std::optional<LayoutFault>;

std::string Describe(glm::vec3 p) {
  return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
}

// Keeps the index even when the box has a name, as in boxes[3] "Wall", since nothing here requires
// names to be unique.
std::string BoxLabel(const std::vector<ArenaBox>& boxes, std::size_t i) {
  return boxes[i].name.empty() ? ItemPath("boxes", i) : fmt::format("boxes[{}] \"{}\"", i, boxes[i].name);
}

std::string CylinderLabel(const std::vector<ArenaCylinder>& cylinders, std::size_t i) {
  return cylinders[i].name.empty() ? ItemPath("cylinders", i)
                                   : fmt::format("cylinders[{}] \"{}\"", i, cylinders[i].name);
}

Fault CheckCounts(const ArenaLayout& layout) {
  auto atLeast = [](std::size_t count, int needed, std::string_view field) -> Fault {
    if (count >= static_cast<std::size_t>(needed)) return std::nullopt;
    return LayoutFault{std::string(field), fmt::format("{} found, at least {} needed", count, needed)};
  };
  if (Fault f = atLeast(layout.coverPoints.size(), kMinCoverPoints, "coverPoints")) return f;
  if (Fault f = atLeast(layout.cratePoints.size(), kMinCratePoints, "cratePoints")) return f;
  return atLeast(layout.playerSpawns.size(), kMinPlayerSpawns, "playerSpawns");
}

Fault CheckDoors(const ArenaLayout& layout) {
  // One slot more than there are doors, so the 1-based index is used directly and slot 0 stays
  // false.
  std::array<bool, kBridgeDoorCount + 1> seen{};
  for (std::size_t i = 0; i < layout.doors.size(); ++i) {
    const int index = layout.doors[i].index;
    const std::string field = ItemPath("doors", i) + ".index";
    // Has to come before the lookup in `seen`, which an index such as 0 or 6 would misuse or
    // overrun.
    if (index < 1 || index > kBridgeDoorCount) {
      return LayoutFault{field, fmt::format("expected an integer 1..{}", kBridgeDoorCount)};
    }
    if (seen[static_cast<std::size_t>(index)])
      return LayoutFault{field, fmt::format("door {} appears twice", index)};
    seen[static_cast<std::size_t>(index)] = true;
  }
  // Indexes are already known to be distinct and within 1..5, so a count of five proves that none
  // is missing. Layouts with another name may have fewer doors, or none.
  if (layout.name == "Bridge" && layout.doors.size() != kBridgeDoorCount) {
    return LayoutFault{"doors", fmt::format("expected exactly {} doors indexed 1..{}, found {}",
                                            kBridgeDoorCount, kBridgeDoorCount, layout.doors.size())};
  }
  return std::nullopt;
}

Fault CheckExtent(const ArenaLayout& layout) {
  const Bounds2 bounds = WalkableBounds(layout);
  // Must precede the subtraction: on empty bounds the width would come out as minus infinity and
  // pass the limit below.
  if (bounds.Empty()) return LayoutFault{"boxes", "no walkable box: the arena has no ground"};
  const float width = bounds.maxX - bounds.minX;
  const float depth = bounds.maxZ - bounds.minZ;
  if (width <= kMaxArenaExtent && depth <= kMaxArenaExtent) return std::nullopt;
  return LayoutFault{"boxes", fmt::format("walkable ground spans {:.0f} x {:.0f} m, at most {:.0f} m", width,
                                          depth, kMaxArenaExtent)};
}

bool OnWalkableTop(const ArenaLayout& layout, float x, float z, float ground) {
  return std::any_of(layout.boxes.begin(), layout.boxes.end(), [&](const ArenaBox& box) {
    return box.walkable && std::abs(BoxTop(box) - ground) <= kGroundTolerance &&
           FootprintDistance(box, x, z) <= 0.0f;
  });
}

// The first of `items` whose solid (`solidOf(item)`) holds `body`, named by `label(index)`.
template <typename Item, typename SolidOf, typename Label>
Fault CheckOutside(const std::vector<Item>& items, SolidOf solidOf, glm::vec3 body, const std::string& field,
                   const std::string& where, Label label) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (Inside(solidOf(items[i]), body)) {
      return LayoutFault{field, fmt::format("{} is inside {}", where, label(i))};
    }
  }
  return std::nullopt;
}

// The first obstacle of `solids` standing closer than kPointClearance to the point.
template <typename Solid, typename Label>
Fault CheckClearance(const std::vector<Solid>& solids, glm::vec3 point, float ground, const WalkerDef& walker,
                     const std::string& field, const std::string& where, Label label) {
  for (std::size_t i = 0; i < solids.size(); ++i) {
    // Distance is horizontal only and is 0 anywhere over or under the solid, so BlocksWalker has
    // to decide whether the solid matters at this ground height. Exactly kPointClearance passes.
    const float distance = FootprintDistance(solids[i], point.x, point.z);
    if (BlocksWalker(solids[i], ground, walker) && distance < kPointClearance) {
      return LayoutFault{field, fmt::format("{} is {:.2f} m from {}, at least {:.1f} m needed", where,
                                            distance, label(i), kPointClearance)};
    }
  }
  return std::nullopt;
}

// One point standing on the ground at height `ground`; `body` is the point tested for being inside.
Fault CheckPoint(const ArenaLayout& layout, const WalkGrid& grid, const std::string& field, glm::vec3 point,
                 float ground, glm::vec3 body) {
  const std::string where = Describe(point);
  if (!OnWalkableTop(layout, point.x, point.z, ground)) {
    return LayoutFault{field, fmt::format("{} is not above walkable ground at height {:.2f}", where, ground)};
  }
  auto boxLabel = [&](std::size_t i) { return BoxLabel(layout.boxes, i); };
  auto cylinderLabel = [&](std::size_t i) { return CylinderLabel(layout.cylinders, i); };
  // Doors at rest and platforms at their first stop would hold a crate or an enemy inside them.
  auto doorLabel = [](std::size_t i) { return ItemPath("doors", i); };
  auto platformLabel = [](std::size_t i) { return ItemPath("platforms", i); };
  // Lets CheckOutside treat plain solids and movers alike. The explicit reference return type
  // matters: a deduced one would copy the whole solid, strings included, for each test.
  auto itself = [](const auto& solid) -> const auto& {
    return solid;
  };
  auto boxOf = [](const auto& mover) -> const ArenaBox& { return mover.box; };
  if (Fault f = CheckOutside(layout.boxes, itself, body, field, where, boxLabel)) return f;
  if (Fault f = CheckOutside(layout.cylinders, itself, body, field, where, cylinderLabel)) return f;
  if (Fault f = CheckOutside(layout.doors, boxOf, body, field, where, doorLabel)) return f;
  if (Fault f = CheckOutside(layout.platforms, boxOf, body, field, where, platformLabel)) return f;
  // Clearance is measured to boxes and cylinders only; doors and platforms just have to not
  // contain the body point.
  const WalkerDef& walker = grid.walker();
  if (Fault f = CheckClearance(layout.boxes, point, ground, walker, field, where, boxLabel)) return f;
  if (Fault f = CheckClearance(layout.cylinders, point, ground, walker, field, where, cylinderLabel))
    return f;
  // Relies on the caller having flooded the grid first. The ground height replaces the point's own
  // y, so a cover point at y 0.5 is looked up at 0.0. Coming last, it leaves a point inside a
  // solid to be reported as such rather than as unreachable.
  if (!grid.ReachedAt({point.x, ground, point.z})) {
    return LayoutFault{field, fmt::format("{} cannot be walked to from playerSpawns[0]", where)};
  }
  return std::nullopt;
}

Fault CheckPoints(const ArenaLayout& layout) {
  // CheckCounts already rules this out when called through ValidateArenaLayout; the guard keeps
  // front() below valid for a call on its own.
  if (layout.playerSpawns.empty()) return LayoutFault{"playerSpawns", "no player spawn to walk from"};
  WalkGrid grid(layout, ArenaWalker());
  const glm::vec3 first = layout.playerSpawns.front().position;
  // The flood is done once and shared by all the points below. If the start itself is not on open
  // ground, the fault is pinned on the first spawn instead of on whichever point is tested first.
  if (!grid.FloodFrom(first)) {
    return LayoutFault{"playerSpawns[0]", fmt::format("{} is not on open walkable ground", Describe(first))};
  }
  // The lift also matters for obstacles resting on the floor: with a crate's bottom face at y 0, a
  // point at y 0 lies on that face and Inside says no, while 0.1 is within it.
  const glm::vec3 bodyRaise{0.0f, 0.1f, 0.0f};  // a ground point touches its floor; test just above it
  for (std::size_t i = 0; i < layout.playerSpawns.size(); ++i) {
    const glm::vec3 p = layout.playerSpawns[i].position;
    if (Fault f = CheckPoint(layout, grid, ItemPath("playerSpawns", i), p, p.y, p + bodyRaise)) return f;
  }
  for (std::size_t i = 0; i < layout.cratePoints.size(); ++i) {
    const glm::vec3 p = layout.cratePoints[i];
    if (Fault f = CheckPoint(layout, grid, ItemPath("cratePoints", i), p, p.y, p + bodyRaise)) return f;
  }
  for (std::size_t i = 0; i < layout.coverPoints.size(); ++i) {
    const glm::vec3 p = layout.coverPoints[i];
    // Cover points are stored above the ground, so the body needs no lift and the ground is worked
    // out downwards: y 1.5 means a body at 1.5 over ground at 1.0.
    if (Fault f = CheckPoint(layout, grid, ItemPath("coverPoints", i), p, p.y - kCoverPointHeight, p))
      return f;
  }
  return std::nullopt;
}

// Two points closer than kPointSpacing would put a crate on a crouching enemy, or two enemies (or a
// player) in one spot.
Fault CheckSpacing(const ArenaLayout& layout) {
  struct Named {
    std::string field;
    glm::vec3 ground;
  };
  std::vector<Named> points;
  for (std::size_t i = 0; i < layout.playerSpawns.size(); ++i) {
    points.push_back({ItemPath("playerSpawns", i), layout.playerSpawns[i].position});
  }
  for (std::size_t i = 0; i < layout.cratePoints.size(); ++i) {
    points.push_back({ItemPath("cratePoints", i), layout.cratePoints[i]});
  }
  // Lowering cover points keeps their raised height out of the distance. A cover point at (3, 0.5,
  // 4) and a crate at (3, 0, 4.9) are 0.90 m apart on the ground and fail; unlowered they would
  // measure 1.03 m and pass.
  for (std::size_t i = 0; i < layout.coverPoints.size(); ++i) {
    points.push_back(
        {ItemPath("coverPoints", i), layout.coverPoints[i] - glm::vec3{0.0f, kCoverPointHeight, 0.0f}});
  }
  // Visits each pair once and blames the later point, in the order spawns, crates, cover. The
  // distance includes height, so points on stacked levels can share x and z. The message prints
  // the lowered position, which for a cover point differs in y from the file.
  for (std::size_t a = 0; a < points.size(); ++a) {
    for (std::size_t b = 0; b < a; ++b) {
      const float distance = glm::distance(points[a].ground, points[b].ground);
      if (distance >= kPointSpacing) continue;
      return LayoutFault{points[a].field,
                         fmt::format("{} is {:.2f} m from {}, at least {:.1f} m needed",
                                     Describe(points[a].ground), distance, points[b].field, kPointSpacing)};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<LayoutFault> ValidateArenaLayout(const ArenaLayout& layout, std::string_view fileStem) {
  if (!fileStem.empty() && layout.name != fileStem) {
    return LayoutFault{"name",
                       fmt::format("\"{}\" does not match the file name \"{}\"", layout.name, fileStem)};
  }
  // The order matters: CheckCounts makes sure spawns exist before CheckPoints uses the first, and
  // CheckExtent bounds the ground before a WalkGrid is built over it. A new check needs the same
  // signature, because the list deduces a single function pointer type.
  for (auto check : {CheckCounts, CheckDoors, CheckExtent, CheckPoints, CheckSpacing}) {
    if (Fault fault = check(layout)) return fault;
  }
  return std::nullopt;
}

}  // namespace game
