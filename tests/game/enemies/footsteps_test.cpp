#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/enemies/enemy_footsteps.h"

namespace game {
namespace {

// One step is heard every stride walked on the ground: not for climbing, not for being placed
// somewhere else, and without a clip to play the step is still kept for the listeners.
TEST(EnemyFootsteps, AStepFallsEveryStrideWalkedOnTheGround) {
  engine::World world;
  engine::Object& enemy = world.CreateObject("Walker");
  auto& steps = enemy.AddComponent<EnemyFootsteps>();
  world.Step(1.f / 60.f);
  ASSERT_EQ(steps.lastStepTime, EnemyFootsteps::kNoStep);

  const float pace = EnemyFootsteps::kStrideMetres / 3.f;
  for (int i = 0; i < 2; ++i) {
    enemy.transform().Translate({pace, 0.f, 0.f});
    world.Step(1.f / 60.f);
  }
  EXPECT_EQ(steps.lastStepTime, EnemyFootsteps::kNoStep) << "two thirds of a stride";
  enemy.transform().Translate({0.f, 3.f, 0.f});  // up, not along the ground
  world.Step(1.f / 60.f);
  EXPECT_EQ(steps.lastStepTime, EnemyFootsteps::kNoStep) << "height is no walk";

  enemy.transform().Translate({pace * 1.01f, 0.f, 0.f});
  world.Step(1.f / 60.f);
  ASSERT_NE(steps.lastStepTime, EnemyFootsteps::kNoStep);
  EXPECT_NEAR(steps.lastStepTime, world.clock().time, 1e-6);
  EXPECT_NEAR(steps.lastStepAt.x, enemy.transform().position().x, 1e-5f);

  const double stepped = steps.lastStepTime;
  enemy.transform().Translate({30.f, 0.f, 0.f});  // taken back to the pool and out somewhere else
  world.Step(1.f / 60.f);
  EXPECT_EQ(steps.lastStepTime, stepped) << "a placement is no walk";
}

}  // namespace
}  // namespace game
