// The heavy-fight benchmark's arena generator against the arena file the navigation tests use.
#include "bench/heavy_fight/fight_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace heavyfight {
namespace {

const std::string kArenaFile = std::string(OSSUARY_NAV_TEST_DATA) + "/heavy-fight-arena.json";

TEST(HeavyFightLayout, GeneratorReproducesTheArenaFile) {
  const Layout layout = GenerateLayout();
  EXPECT_EQ(layout.obstacles.size(), 300u);
  // The tries are pinned as well as the result, so a generator that reaches 300 obstacles by
  // another route is noticed.
  EXPECT_EQ(layout.tries, 5935);
  // No value means that layout and spawns match the file; otherwise the text tells where they
  // differ.
  const auto difference = CompareWithFile(kArenaFile, layout, EnemySpawns(24));
  EXPECT_FALSE(difference.has_value()) << difference.value_or("");

  Layout changed = layout;
  // One height moved by a centimetre has to be found and named by its index, which shows that the
  // match above means something.
  changed.obstacles[17].height += 0.01;
  const auto found = CompareWithFile(kArenaFile, changed, EnemySpawns(24));
  ASSERT_TRUE(found.has_value());
  EXPECT_NE(found->find("obstacles 17"), std::string::npos) << *found;
  EXPECT_TRUE(CompareWithFile(kArenaFile, layout, EnemySpawns(23)).has_value()) << "one enemy short";
  // A file that can't be read counts as a difference, never as a match.
  EXPECT_TRUE(CompareWithFile(kArenaFile + ".missing", layout, EnemySpawns(24)).has_value());
}

TEST(HeavyFightLayout, LargerPacksFillTheInnerRingsInTurn) {
  struct Case {
    int count;
    int onRing[4];  // radius 8, 6, 4, 2 m
  };
  // The rings hold 25, 18, 12 and 6, together 61. A pack of 48 fills the first two with 43 and
  // puts the remaining 5 on the third.
  const Case cases[] = {{1, {1, 0, 0, 0}}, {24, {24, 0, 0, 0}}, {48, {25, 18, 5, 0}}, {61, {25, 18, 12, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const std::vector<Spawn> spawns = EnemySpawns(c.count);
    ASSERT_EQ(static_cast<int>(spawns.size()), c.count);
    int onRing[4] = {};
    for (const Spawn& s : spawns) {
      const float dx = s.feet.x - static_cast<float>(kRingCentreX),
                  dz = s.feet.z - static_cast<float>(kRingCentreZ);
      const float radius = std::sqrt(dx * dx + dz * dz);
      // Radius 8 gives ring 0, 6 gives 1, 2 gives 3. Rounding absorbs float error, and the next
      // check refuses a radius between rings: 5 rounds to ring 2, whose radius is 4.
      const int ring = static_cast<int>(std::lround((8 - radius) / 2));
      ASSERT_NEAR(radius, 8 - 2 * ring, 1e-4f);
      ++onRing[ring];
      // The offset from the centre, negated and divided by its length, is the unit vector pointing
      // inwards.
      EXPECT_NEAR(s.facing.x, -dx / radius, 1e-5f) << "faces the centre";
      EXPECT_NEAR(s.facing.z, -dz / radius, 1e-5f);
    }
    for (int ring = 0; ring < 4; ++ring) EXPECT_EQ(onRing[ring], c.onRing[ring]) << "ring " << ring;
  }
  EXPECT_EQ(MaxEnemies(), 61);
  // A count outside 1 to 61 gives no spawns at all instead of a clamped pack.
  EXPECT_TRUE(EnemySpawns(62).empty());
  EXPECT_TRUE(EnemySpawns(0).empty());
}

TEST(HeavyFightLayout, PlayerWalksTheLoopAtFourMetresASecond) {
  struct Case {
    int frame;
    float x, z;
  };
  // 52 m a side at 4 m/s: 780 frames a side, 3120 a lap.
  const Case cases[] = {{0, -26, -26},   {390, 0, -26},  {780, 26, -26},   {1170, 26, 0},
                        {2340, -26, 26}, {2730, -26, 0}, {3120, -26, -26}, {3121, -25.9333f, -26}};
  // The corners and side middles fix the direction of the walk. Frame 3120 is back at the start,
  // and 3121 is one step of 4/60 m further, from -26 to -25.9333, so the lap wraps without a
  // pause.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    const glm::vec3 feet = PlayerFeet(c.frame);
    EXPECT_NEAR(feet.x, c.x, 1e-3f);
    EXPECT_NEAR(feet.z, c.z, 1e-3f);
    EXPECT_EQ(feet.y, 0.f);
  }
}

}  // namespace
}  // namespace heavyfight
