#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "framework/timer.h"

namespace framework {
namespace {

// Calls that fall due in the same frame fire by due time, ties in the order they were scheduled.
TEST(Timer, CallsDueInOneFrameFireByDueTimeThenSchedulingOrder) {
  engine::World world;
  std::vector<int> fired;
  const float delays[] = {0.30f, 0.10f, 0.20f, 0.10f, 0.25f, 0.20f};
  for (int i = 0; i < 6; ++i) Timer::Once(delays[i], [&fired, i] { fired.push_back(i); });
  world.Step(0.5f);
  EXPECT_EQ(fired, (std::vector<int>{1, 3, 2, 5, 4, 0}));
}

}  // namespace
}  // namespace framework
