/*
 * Checks that the watchdog fires after 120 s without progress, and that a kill or death restarts
 * the count. Quiet feeds it steps of simulated time, and the quiet time carries over from one call
 * to the next.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/autoplay/watchdog.h"
#include "game/state/combat_tally.h"

namespace game {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Observes `seconds` of steps; true when the watchdog fired on the way.
bool Quiet(Watchdog& dog, engine::World& world, double seconds) {
  // Stops at the first step that fires, so the rest of the span goes unobserved.
  for (double t = 0; t < seconds; t += kStep)
    if (dog.Observe(world, kStep)) return true;
  return false;
}

TEST(Watchdog, FailsAQuietRunAndSaysWhatTheStateWas) {
  engine::World world;
  Watchdog dog({.quietSeconds = 120.0});
  EXPECT_FALSE(Quiet(dog, world, 119.0));
  EXPECT_FALSE(dog.fired());
  EXPECT_TRUE(Quiet(dog, world, 2.0));
  EXPECT_NE(dog.what().find("no level progress, death, kill or screen change for 120 s"), std::string::npos)
      << dog.what();
  EXPECT_NE(dog.what().find("no level controller"), std::string::npos) << dog.what();
  EXPECT_TRUE(dog.Observe(world, kStep));  // once fired, it stays fired
}

// Each 100 s stretch stays under the limit because the tally changed before it; the last 30 s
// follow no change and bring the quiet time to 130 s.
TEST(Watchdog, AKillOrADeathStartsTheQuietTimeAgain) {
  engine::World world;
  Watchdog dog({.quietSeconds = 120.0});
  EXPECT_FALSE(Quiet(dog, world, 100.0));
  ++CombatTally::Of(world).kills;
  EXPECT_FALSE(Quiet(dog, world, 100.0));
  ++CombatTally::Of(world).playerDeaths;
  EXPECT_FALSE(Quiet(dog, world, 100.0));
  EXPECT_TRUE(Quiet(dog, world, 30.0));
}

}  // namespace
}  // namespace game
