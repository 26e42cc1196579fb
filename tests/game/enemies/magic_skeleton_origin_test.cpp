#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/scene_colliders.h"
#include "engine/platform/application.h"
#include "game/scenes/game_resources.h"
#include "game/state/xm_data.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

// The last level's magic skeleton is spawned at the world origin with no cover node: in every
// arena that point must stand on the walkable mesh, in the open, and be reachable from every player
// spawn, or the last skeleton of the game cannot come for the player (nor be found by it).
TEST(MagicSkeletonOrigin, StandsOnTheMeshInTheOpenAndIsReachableFromEveryPlayerSpawn) {
  testsupport::TempFolder folder{"origin"};
  engine::Application::SetPersistentDataPath(folder.Path());
  for (std::string_view arena : kArenaScenes) {
    SCOPED_TRACE(arena);
    XM_Data = {};
    RegisterGameResources();
    engine::Random::InitState(2);
    engine::World world;
    ASSERT_TRUE(world.LoadSceneNow(arena));
    world.Step(1.f / 60.f);
    glm::vec3 ground;
    // Within the reach an agent joins the mesh from (Center keeps a low dais there).
    ASSERT_TRUE(engine::Navigation::SamplePosition({0.f, 0.f, 0.f}, 1.f, ground)) << "no mesh at the origin";
    EXPECT_LT(std::hypot(ground.x, ground.z), 0.05f);
    const engine::LayerMaskBits solid = engine::Layers::GetMask({"Default"});
    EXPECT_FALSE(engine::Physics::Linecast(ground + glm::vec3(0.f, 0.2f, 0.f),
                                           ground + glm::vec3(0.f, 2.f, 0.f), solid))
        << "something stands in the skeleton's body";
    std::vector<engine::Object*> spawns;
    world.FindObjectsWithTag("PlayerBornPos", spawns);
    ASSERT_FALSE(spawns.empty());
    for (const engine::Object* spawn : spawns)
      EXPECT_TRUE(engine::Navigation::PathExists(spawn->transform().position(), ground))
          << "from the spawn at " << spawn->transform().position().x << ", "
          << spawn->transform().position().z;
  }
}

}  // namespace
}  // namespace game
