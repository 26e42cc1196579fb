#pragma once
// Content check aid: probes of a layout's own solids (boxes and cylinders, not the physics scene):
// segments cast against them, the solid a walker's body would touch at a spot, ground buried inside a
// box, and the layout with its doors shut or slid open, for the checks that care which.
#include <glm/vec3.hpp>

#include <cstddef>
#include <optional>
#include <string>

#include "game/layout/arena_layout.h"
#include "game/layout/arena_walker.h"

namespace game {

// The first solid a segment enters.
struct SolidHit {
  float t = 0.0f;         // 0..1 along the segment where it enters the solid
  bool cylinder = false;  // whether `index` is into the layout's cylinders rather than its boxes
  std::size_t index = 0;
};

// Parameter 0..1 where the segment a→b first enters the solid, if it does.
std::optional<float> SegmentHit(const ArenaBox& box, glm::vec3 a, glm::vec3 b);
std::optional<float> SegmentHit(const ArenaCylinder& cylinder, glm::vec3 a, glm::vec3 b);

// The first static solid of the layout along a→b, if any. Doors are not static: use the layouts below.
std::optional<SolidHit> FirstSolidHit(const ArenaLayout& layout, glm::vec3 a, glm::vec3 b);

// "box 'wall-north'", "cylinder 'trunk-3'", or the list and index when the solid has no name.
std::string DescribeSolid(const ArenaLayout& layout, const SolidHit& hit);

// The first solid (in list order) whose footprint comes within the walker's radius of (x, z) and that
// the walker cannot step onto from ground at height `ground`.
std::optional<SolidHit> SolidInTheWay(const ArenaLayout& layout, float x, float z, float ground,
                                      const WalkerDef& walker);

// Whether a box encloses the surface at height `top` above (x, z): the top of a floor under a raised
// walkable box is inside that box, not ground.
bool SurfaceBuried(const ArenaLayout& layout, float x, float z, float top);

// The layout with every door added to its boxes, where it stands before it opens (`open` false) or
// slid up by its opening height (`open` true). The copies are named after their door.
ArenaLayout WithDoorsAsBoxes(const ArenaLayout& layout, bool open);

}  // namespace game
