/*
 * Loads the real "Center" scene into a world of its own and finds the lift through its call zone.
 * The player is then placed by hand, first beside the lift and then on it, while the world runs in
 * between. The platform's motion and the lift's height tell whether it started.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "framework/moving_platform.h"
#include "game/layout/lift_call_zone.h"
#include "game/scenes/game_resources.h"
#include "game/state/xm_data.h"
#include "tests/support/no_offer_screen.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

// Center's terrace lift waits at the bottom until the player steps on it; anything else on it, or
// the player beside it, leaves it standing.
TEST(CenterLift, StartsWhenThePlayerStepsOnItAndNotBefore) {
  testsupport::TempFolder folder{"lift"};
  engine::Application::SetPersistentDataPath(folder.Path());
  // XM_Data is global, so values left by an earlier test in the same process are cleared before
  // the scene is built.
  XM_Data = {};
  RegisterGameResources();
  engine::Random::InitState(6);
  engine::World world;
  ASSERT_TRUE(world.LoadSceneNow("Center"));
  world.Step(1.f / 60.f);
  testsupport::PlayWithoutTheOfferScreen();
  std::vector<engine::Object*> roots;
  world.Roots(roots);
  LiftCallZone* zone = nullptr;
  for (engine::Object* root : roots)
    if (!zone) zone = root->GetComponentInChildren<LiftCallZone>();
  ASSERT_NE(zone, nullptr) << "the lift has its call zone";
  engine::Object& lift = *zone->lift;
  auto& platform = *lift.GetComponent<framework::MovingPlatform>();
  engine::Object& player = *world.FindWithTag("Player");

  // Copied before anything moves, because the last check compares the risen lift with this height.
  const glm::vec3 floor = lift.transform().position();
  // Same height as the later spot on the lift, so only the 3 units sideways tell the two cases
  // apart.
  player.transform().SetPosition(floor + glm::vec3(3.f, 0.1f, 0.f));  // beside the lift
  world.RunFor(0.5);
  EXPECT_FALSE(platform.IsMoving());
  player.transform().SetPosition(floor + glm::vec3(0.f, 0.1f, 0.f));
  world.RunFor(0.25);
  EXPECT_TRUE(platform.IsMoving());
  world.RunFor(1.0);
  EXPECT_GT(lift.transform().position().y, floor.y + 0.5f) << "it carries the player up";
}

}  // namespace
}  // namespace game
