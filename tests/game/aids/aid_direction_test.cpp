// The side an aid names for something around the player: the angle from the view on the ground
// plane, and the boundaries between ahead, right, behind and left.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/aids/aid_direction.h"

namespace game {
namespace {

TEST(AidDirection, TheSideOfAnAngleChangesExactlyAtItsBoundaries) {
  struct Case {
    float degrees;
    Side side;
  };
  // Ahead owns both of its edges, 45 and -45, and Behind owns 135 and -135, which leaves Right and
  // Left as the open ranges between them. NaN is given a side as well, Ahead.
  const Case cases[] = {
      {0.f, Side::Ahead},     {45.f, Side::Ahead},
      {45.01f, Side::Right},  {-45.f, Side::Ahead},
      {-45.01f, Side::Left},  {90.f, Side::Right},
      {-90.f, Side::Left},    {134.99f, Side::Right},
      {135.f, Side::Behind},  {-135.f, Side::Behind},
      {-134.99f, Side::Left}, {180.f, Side::Behind},
      {-180.f, Side::Behind}, {std::numeric_limits<float>::quiet_NaN(), Side::Ahead},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SideName(SideOf(c.degrees)), SideName(c.side)) << c.degrees << " degrees";
}

TEST(AidDirection, TheViewAngleIsMeasuredOnTheGroundWithRightPositive) {
  struct Case {
    const char* what;
    glm::vec3 viewer, forward, point;
    float degrees;
  };
  // Only x and z count. The pitched view (0.5, -0.7, 0) flattens to +X, which puts +Z at -90, and
  // the moved viewer sees an offset of (3, 0, 3), which is 45. A point overhead or a view straight
  // down leaves no direction on the ground, and the expected answer is then 0.
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 1}, {0, 0, 5}, 0.f},
      {"to the right (+X)", {0, 0, 0}, {0, 0, 1}, {5, 0, 0}, 90.f},
      {"to the left", {0, 0, 0}, {0, 0, 1}, {-5, 0, 0}, -90.f},
      {"behind", {0, 0, 0}, {0, 0, 1}, {0, 0, -5}, 180.f},
      {"ahead-right, from a moved viewer", {10, 0, 10}, {0, 0, 1}, {13, 0, 13}, 45.f},
      {"height is ignored", {0, 1.6f, 0}, {0, 0, 1}, {5, 30.f, 0}, 90.f},
      {"a view pitched down still turns by its yaw", {0, 0, 0}, {0.5f, -0.7f, 0.f}, {0, 0, 5}, -90.f},
      {"facing +X, +Z lies to the left", {0, 0, 0}, {1, 0, 0}, {0, 0, 5}, -90.f},
      {"right overhead", {0, 0, 0}, {0, 0, 1}, {0, 5, 0}, 0.f},
      {"a view straight down", {0, 0, 0}, {0, -1, 0}, {5, 0, 0}, 0.f},
  };
  for (const Case& c : cases) {
    const float got = ViewAngleTo(c.viewer, c.forward, c.point);
    // 180 and -180 are the same direction.
    const float off = std::fabs(std::remainder(got - c.degrees, 360.f));
    // For an answer of -180 where 180 is expected, the difference of -360 has a remainder of 0 and
    // passes. A NaN answer fails, because no comparison with NaN is true.
    EXPECT_LT(off, 1e-3f) << c.what << ": " << got << " degrees";
  }
}

}  // namespace
}  // namespace game
