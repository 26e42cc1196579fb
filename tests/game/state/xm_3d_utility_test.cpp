/*
 * Pins the sign rule of the look-at angles: degrees from the forward direction, positive for a
 * target towards +x when looking along +z, negative towards -x.
 */
#include <gtest/gtest.h>

#include "game/state/xm_3d_utility.h"
#include "game/state/xm_utility.h"

namespace game {
namespace {

TEST(XM_3DUtility, LookAtAngleIsSignedBySideAndZeroStraightAhead) {
  glm::vec3 from(0, 0, 0), forward(0, 0, 1);
  float right = XM_3DUtility::LookAtAngle(from, forward, {1, 0, 1});
  float left = XM_3DUtility::LookAtAngle(from, forward, {-1, 0, 1});
  EXPECT_NEAR(right, 45.f, 1e-3f);
  EXPECT_NEAR(left, -45.f, 1e-3f);
  EXPECT_NEAR(XM_3DUtility::LookAtAngle(from, forward, {0, 0, 5}), 0.f, 1e-3f);
  // The height of 7 does not count: the target is one right and one ahead.
  EXPECT_NEAR(XM_3DUtility::LookAtAngleHorizontal(from, forward, {1, 7, 1}), 45.f, 1e-3f);
  glm::vec3 e = XM_Utility::GetLookAtEuler({0, 0, 0}, {1, 0, 0});
  EXPECT_NEAR(e.y, 90.f, 1e-3f);
}

}  // namespace
}  // namespace game
