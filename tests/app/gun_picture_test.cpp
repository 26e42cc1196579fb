// The offer screens' gun pictures: every gun's side view fits the plate it is painted on, keeps the
// model's proportions and points its muzzle to the right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/client/gun_models.h"
#include "app/client/gun_picture.h"

namespace app::client {
namespace {

TEST(GunPicture, EveryGunFitsItsPlateInProportionWithTheMuzzleToTheRight) {
  const glm::vec2 topLeft(100.f, 50.f), size(240.f, 90.f);
  std::vector<PicturePart> parts;
  for (const GunModel& model : GunModels()) {
    const std::string name(model.weapon);
    PlanGunPicture(model.weapon, topLeft, size, parts);
    ASSERT_EQ(parts.size(), model.parts.size()) << name;
    glm::vec2 low(1e9f), high(-1e9f);
    for (const PicturePart& part : parts) {
      EXPECT_GE(part.min.x, topLeft.x) << name;
      EXPECT_GE(part.min.y, topLeft.y) << name;
      EXPECT_LE(part.max.x, topLeft.x + size.x) << name;
      EXPECT_LE(part.max.y, topLeft.y + size.y) << name;
      low = glm::min(low, part.min);
      high = glm::max(high, part.max);
    }
    const GunBounds bounds = BoundsOf(model);
    EXPECT_NEAR((high.x - low.x) / (high.y - low.y), bounds.size().z / bounds.size().y, 0.01f) << name;
    // Centred, and as large as the plate allows on one of its two sides.
    EXPECT_NEAR((low.x + high.x) * 0.5f, topLeft.x + size.x * 0.5f, 0.01f) << name;
    EXPECT_TRUE(std::abs((high.x - low.x) - 0.8f * size.x) < 0.01f ||
                std::abs((high.y - low.y) - 0.8f * size.y) < 0.01f)
        << name;
    // Seen from the right: the muzzle lands at the picture's front, on the right.
    const float scale = (high.x - low.x) / bounds.size().z;
    const float muzzleX = low.x + (model.muzzle.z - bounds.min.z) * scale;
    EXPECT_GT(muzzleX, low.x + 0.75f * (high.x - low.x)) << name << ": the muzzle is not on the right";
  }
}

TEST(GunPicture, ANameWithoutAModelStillGetsAPicture) {
  std::vector<PicturePart> parts;
  PlanGunPicture("Crossbow", {0.f, 0.f}, {240.f, 90.f}, parts);
  EXPECT_FALSE(parts.empty());
  PlanGunPicture("AK47", {0.f, 0.f}, {0.f, 0.f}, parts);
  EXPECT_TRUE(parts.empty()) << "nothing to paint on a plate of no size";
}

}  // namespace
}  // namespace app::client
