/*
 * Turns a viewer's pose and a point into a signed ground-plane angle, then sorts that angle into
 * one of four sides.
 */
#include "game/aids/aid_direction.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace game {

namespace {
constexpr float kDegreesPerRadian = 57.29577951308232f;
constexpr float kTiny = 1e-8f;
}  // namespace

float ViewAngleTo(glm::vec3 viewer, glm::vec3 viewForward, glm::vec3 point) {
  const glm::vec3 forward(viewForward.x, 0.f, viewForward.z), to(point.x - viewer.x, 0.f, point.z - viewer.z);
  // The limit applies to squared lengths, so directions shorter than 0.0001 units count as none.
  if (glm::dot(forward, forward) < kTiny || glm::dot(to, to) < kTiny) return 0.f;
  // Right of forward in a left-handed frame with +Y up.
  const glm::vec3 right = glm::cross(glm::vec3(0.f, 1.f, 0.f), forward);
  // Neither vector needs normalising, because `right` is as long as `forward` and atan2 uses only
  // the ratio. Facing +Z with the point at +X gives atan2(1, 0), which is 90 degrees.
  return std::atan2(glm::dot(to, right), glm::dot(to, forward)) * kDegreesPerRadian;
}

Side SideOf(float viewAngleDegrees) {
  const float off = std::fabs(viewAngleDegrees);
  if (!(off > 45.f)) return Side::Ahead;  // a NaN angle too: nothing better to say
  if (off >= 135.f) return Side::Behind;
  return viewAngleDegrees > 0.f ? Side::Right : Side::Left;
}

std::string_view SideName(Side side) {
  switch (side) {
    case Side::Ahead:
      return "ahead";
    case Side::Right:
      return "right";
    case Side::Behind:
      return "behind";
    case Side::Left:
      return "left";
  }
  return "ahead";
}

}  // namespace game
