#pragma once
// XM_3DUtility: signed look angles between a forward direction and a target (degrees; the sign
// tells on which side of the forward direction the target lies).
#include <glm/vec3.hpp>

namespace game {

struct XM_3DUtility {
  XM_3DUtility() = delete;
  static glm::vec3 HorizontalVector(const glm::vec3& value) { return {value.x, 0.f, value.z}; }
  static float LookAtAngle(const glm::vec3& fromPosition, const glm::vec3& fromForward,
                           const glm::vec3& toPosition);
  static float LookAtAngleHorizontal(const glm::vec3& fromPosition, const glm::vec3& fromForward,
                                     const glm::vec3& toPosition);
};

}  // namespace game
