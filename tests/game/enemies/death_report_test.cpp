/*
 * Loads a level scene, kills one skeleton and one spider by sending their death message twice, and
 * checks the level controller's two counters after each pair. The counters hold the enemies still
 * alive, so a death lowers one of them and must leave the other alone.
 */
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/spider_ai.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/game_resources.h"
#include "game/state/xm_data.h"

namespace game {
namespace {

engine::Object& FirstNamed(engine::World& world, std::string_view name) {
  std::vector<engine::Object*> enemies;
  world.FindObjectsWithTag("Enemy", enemies);
  for (engine::Object* e : enemies)
    if (e->name() == name) return *e;
  // The failure is recorded without stopping the test, so some enemy has to be returned in place
  // of the missing one.
  ADD_FAILURE() << "no " << name;
  return *enemies.front();
}

// Each death reaches the level controller once, as a skeleton's or as a spider's, even when the
// death message comes twice; the dead enemy's agent stops walking.
TEST(DeathReports, EachDeathIsCountedOnceAsTheKindOfEnemyThatDied) {
  XM_Data = {};
  RegisterGameResources();
  engine::Random::InitState(9);
  engine::World world;
  ASSERT_TRUE(world.LoadSceneNow("MazeWall"));
  // Half a second of frames lets the level start up and its enemies be counted before the starting
  // numbers are asserted.
  for (int i = 0; i < 30; ++i) world.Step(1.f / 60.f);
  XM_GameUI& ui = *XM_GameUI::Instance;
  ASSERT_EQ(ui.currentLevelEnemyCount, 3);
  ASSERT_EQ(ui.currentLevelSpiderCount, 3);

  engine::Object& skeleton = FirstNamed(world, "Skeleton");
  world.SendMessage(skeleton, "DoDieMessage");
  world.SendMessage(skeleton, "DoDieMessage");
  EXPECT_EQ(ui.currentLevelEnemyCount, 2);
  EXPECT_EQ(ui.currentLevelSpiderCount, 3);
  EXPECT_EQ(skeleton.GetComponent<EnemyAI>()->myCurrentState, EnemyAI::CurrentState::Die);
  EXPECT_FALSE(skeleton.GetComponent<engine::NavMeshAgent>()->enabled());

  engine::Object& spider = FirstNamed(world, "Spider");
  world.SendMessage(spider, "DoDieMessage");
  world.SendMessage(spider, "DoDieMessage");
  // Still 2 from the skeleton's death: a spider is not counted among these enemies.
  EXPECT_EQ(ui.currentLevelEnemyCount, 2);
  EXPECT_EQ(ui.currentLevelSpiderCount, 2);
  EXPECT_EQ(spider.GetComponent<SpiderAI>()->myCurrentState, SpiderAI::CurrentState::Die);
}

}  // namespace
}  // namespace game
