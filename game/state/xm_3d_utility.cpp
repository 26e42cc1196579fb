/*
 * Takes the angle to a target from the dot product and its sign from the cross product's y. The
 * horizontal variant zeroes every y first, so height differences drop out.
 */
#include "game/state/xm_3d_utility.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace game {

float XM_3DUtility::LookAtAngle(const glm::vec3& fromPosition, const glm::vec3& fromForward,
                                const glm::vec3& toPosition) {
  glm::vec3 to = toPosition - fromPosition;
  float toLength = glm::length(to), forwardLength = glm::length(fromForward);
  if (toLength < 1e-6f || forwardLength < 1e-6f) return 0.f;
  glm::vec3 d = to / toLength;
  // Rounding can push the cosine just past 1, where acos returns NaN.
  float cosine = std::clamp(glm::dot(fromForward / forwardLength, d), -1.f, 1.f);
  float angle = glm::degrees(std::acos(cosine));
  // Forward +z and a target along +x give a cross y of 1, hence +90; along -x, -90.
  return glm::cross(fromForward, d).y < 0.f ? -angle : angle;
}

float XM_3DUtility::LookAtAngleHorizontal(const glm::vec3& fromPosition, const glm::vec3& fromForward,
                                          const glm::vec3& toPosition) {
  return LookAtAngle(HorizontalVector(fromPosition), HorizontalVector(fromForward),
                     HorizontalVector(toPosition));
}

}  // namespace game
