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
#include "tests/support/no_offer_screen.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

// The last level's magic skeleton is spawned at the world origin with no cover node: in every
// arena that point must stand on the walkable mesh, in the open, and be reachable from every player
// spawn, or the last skeleton of the game cannot come for the player (nor be found by it). The last
// level comes long after Bridge's doors (one of them across the origin) have opened.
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
    testsupport::PlayWithoutTheOfferScreen();  // game time runs on, so Bridge's doors open
    world.RunFor(26.0);
    glm::vec3 ground;
    // Within the reach an agent joins the mesh from (Center keeps a low dais there).
    ASSERT_TRUE(engine::Navigation::SamplePosition({0.f, 0.f, 0.f}, 1.f, ground)) << "no mesh at the origin";
    EXPECT_LT(std::hypot(ground.x, ground.z), 0.05f);
    // Casts do not hit a shape they start in, so the body's room is probed from outside it.
    const engine::LayerMaskBits solid = engine::Layers::GetMask({"Default"});
    const glm::vec3 chest = ground + glm::vec3(0.f, 1.f, 0.f);
    for (const glm::vec3 side : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1),
                                 glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)})
      EXPECT_FALSE(engine::Physics::Linecast(chest + side, chest, solid))
          << "something stands in the skeleton's body, seen from " << side.x << ", " << side.y << ", "
          << side.z;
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
