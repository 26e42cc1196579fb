/*
 * Answers geometric questions about a layout by going through its boxes and cylinders directly.
 * The SegmentHit overloads narrow the range 0..1 of a segment constraint by constraint, and
 * FirstSolidHit keeps the smallest entry among all solids. A SolidHit names its solid by list and
 * index, so DescribeSolid needs the layout the hit was found in. Doors count only when the caller
 * passes a layout made by WithDoorsAsBoxes.
 */
#include "tests/game/layout/content_check/layout_probe.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/layout/arena_geometry.h"

namespace game {
namespace {

// Clips [t0, t1] against lo <= start + t * delta <= hi. False when nothing is left.
bool ClipSlab(float start, float delta, float lo, float hi, float& t0, float& t1) {
  // A segment parallel to the slab is inside it for its whole length or not at all, so the range
  // stays as it is and nothing is divided by a near-zero delta.
  if (std::abs(delta) < 1e-9f) return start >= lo && start <= hi;
  float enter = (lo - start) / delta;
  float leave = (hi - start) / delta;
  // A negative delta meets the far side first. From 5 with delta -10 against -1..1, the divisions
  // give 0.6 and 0.4, swapped to enter at 0.4 and leave at 0.6.
  if (enter > leave) std::swap(enter, leave);
  t0 = std::max(t0, enter);
  t1 = std::min(t1, leave);
  return t0 <= t1;
}

}  // namespace

std::optional<float> SegmentHit(const ArenaBox& box, glm::vec3 a, glm::vec3 b) {
  // In the box's own frame its faces are three pairs of planes at plus and minus half the size, so
  // one clip per axis is enough, even for a turned box.
  const glm::vec3 la = ToLocal(box, a);
  const glm::vec3 delta = ToLocal(box, b) - la;
  const glm::vec3 half = box.size / 2.0f;
  float t0 = 0.0f;
  float t1 = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (!ClipSlab(la[axis], delta[axis], -half[axis], half[axis], t0, t1)) return std::nullopt;
  }
  // Still 0 when the segment starts inside the box.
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
  // Solves |start + t * delta| = radius on the ground plane. From (-5, 0) with delta (10, 0) and
  // radius 1, the terms are 100, -100 and 24, the root is 20, and the circle is crossed at t 0.4
  // and 0.6.
  const float qa = glm::dot(delta, delta);
  const float qb = 2.0f * glm::dot(start, delta);
  const float qc = glm::dot(start, start) - cylinder.radius * cylinder.radius;
  // A vertical segment never crosses the circle's edge, and qa could not be divided by; if it lies
  // within the circle, the height clip alone decides.
  if (qa < 1e-12f) return qc <= 0.0f ? std::optional<float>(t0) : std::nullopt;
  const float discriminant = qb * qb - 4.0f * qa * qc;
  if (discriminant < 0.0f) return std::nullopt;
  const float root = std::sqrt(discriminant);
  t0 = std::max(t0, (-qb - root) / (2.0f * qa));
  t1 = std::min(t1, (-qb + root) / (2.0f * qa));
  if (t0 > t1) return std::nullopt;
  return t0;
}

std::optional<SolidHit> FirstSolidHit(const ArenaLayout& layout, glm::vec3 a, glm::vec3 b) {
  std::optional<SolidHit> nearest;
  auto keep = [&](std::optional<float> t, bool cylinder, std::size_t index) {
    // Strictly less, so on a tie the earlier solid is kept, and boxes come before cylinders.
    if (t && (!nearest || *t < nearest->t)) nearest = SolidHit{*t, cylinder, index};
  };
  for (std::size_t i = 0; i < layout.boxes.size(); ++i) keep(SegmentHit(layout.boxes[i], a, b), false, i);
  for (std::size_t i = 0; i < layout.cylinders.size(); ++i)
    keep(SegmentHit(layout.cylinders[i], a, b), true, i);
  return nearest;
}

std::string DescribeSolid(const ArenaLayout& layout, const SolidHit& hit) {
  const std::string& name =
      hit.cylinder ? layout.cylinders.at(hit.index).name : layout.boxes.at(hit.index).name;
  const char* kind = hit.cylinder ? "cylinder" : "box";
  if (!name.empty()) return std::string(kind) + " '" + name + "'";
  return std::string(hit.cylinder ? "cylinders[" : "boxes[") + std::to_string(hit.index) + "]";
}

std::optional<SolidHit> SolidInTheWay(const ArenaLayout& layout, float x, float z, float ground,
                                      const WalkerDef& walker) {
  for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
    const ArenaBox& box = layout.boxes[i];
    if (FootprintDistance(box, x, z) < walker.radius && BlocksWalker(box, ground, walker))
      return SolidHit{0.0f, false, i};
  }
  for (std::size_t i = 0; i < layout.cylinders.size(); ++i) {
    const ArenaCylinder& cylinder = layout.cylinders[i];
    if (FootprintDistance(cylinder, x, z) < walker.radius && BlocksWalker(cylinder, ground, walker))
      return SolidHit{0.0f, true, i};
  }
  return std::nullopt;
}

bool SurfaceBuried(const ArenaLayout& layout, float x, float z, float top) {
  for (const ArenaBox& box : layout.boxes) {
    if (FootprintDistance(box, x, z) > 0.0f) continue;
    // The box whose top is this surface does not bury it, since its top must be higher by more
    // than the tolerance. A box from 0 to 0.5 buries a floor at 0.
    if (BoxBottom(box) <= top + kGroundTolerance && BoxTop(box) > top + kGroundTolerance) return true;
  }
  return false;
}

ArenaLayout WithDoorsAsBoxes(const ArenaLayout& layout, bool open) {
  ArenaLayout copy = layout;
  for (const ArenaDoor& door : layout.doors) {
    ArenaBox box = door.box;
    if (open) box.centre.y += door.openHeight;
    const std::string name = box.name.empty() ? "door " + std::to_string(door.index) : box.name;
    box.name = name + (open ? " (open)" : " (shut)");
    // Appended at the end, so indices into the original boxes still hold in the copy.
    copy.boxes.push_back(box);
  }
  copy.doors.clear();
  return copy;
}

}  // namespace game
