#pragma once
// A 40 x 40 m walkable yard for the enemy behaviours: the game's pool, templates and layers, the
// navigation mesh of a floor, a row of cover nodes under "CoverNodeRoot" owned by a cover control, a
// player object that can be placed anywhere, and enemies spawned on a node as the level does it.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/scene_colliders.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/spider_ai.h"
#include "game/layout/arena_walker.h"
#include "game/layout/xm_cover_control.h"
#include "game/layout/xm_cover_node.h"
#include "game/level/xm_game_ui.h"
#include "game/pools/xm_pool_manager.h"
#include "game/scenes/game_resources.h"
#include "game/state/xm_data.h"
#include "game/state/xm_utility.h"
#include "tests/support/temp_folder.h"

namespace behaviourtest {

using engine::Object;

class BehaviourYard : public ::testing::Test {
 protected:
  testsupport::TempFolder folder{"behaviour"};
  engine::World world;
  Object* player = nullptr;
  game::XM_CoverControl* cover = nullptr;
  std::vector<Object*> nodes;

  void SetUp() override {
    game::XM_Data = {};
    game::XM_GameUI::OnGameOver.Clear();
    game::RegisterGameResources();
    engine::Random::InitState(7);
    world.CreateObject("XM_PoolManager").AddComponent<game::XM_PoolManager>();
    // The ground is only walked on: no collider, so that no clear line ends on it.
    engine::NavGeometry ground;
    ground.AddBox({-20.f, -0.5f, -20.f}, {20.f, 0.f, 20.f});
    ASSERT_NE(
        engine::NavScene::Of(world).LoadOrBuild(folder / "yard.nav", 1, ground, game::ArenaNavMeshDef()),
        engine::NavMeshSource::None);
    player = &world.CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(engine::Layers::NameToLayer("Player"));
    PlacePlayer({0.f, 0.f, 19.f});
  }

  // `count` nodes 0.5 m above the ground, 3 m apart along x at z = −15 (then −12, …), and their owner.
  void MakeNodes(int count) {
    Object& root = world.CreateObject("CoverNodeRoot");
    for (int i = 0; i < count; ++i) {
      Object& node = world.CreateObject("CoverNode", &root.transform());
      node.SetTag("Cover");
      node.transform().SetPosition({-15.f + 3.f * float(i % 11), 0.5f, -15.f + 3.f * float(i / 11)});
      node.AddComponent<game::XM_CoverNode>();
      nodes.push_back(&node);
    }
    Object& owner = world.CreateObject("CoverControl");
    owner.SetTag("CoverControl");
    cover = &owner.AddComponent<game::XM_CoverControl>();
    Frames(1);  // the nodes start and take their positions
  }

  // An enemy of that template under node `node` (claimed for it, as the level's spawner does), or
  // free-standing at `at` when `node` is −1.
  Object& Spawn(std::string_view name, int node, glm::vec3 at = {0.f, 0.f, 0.f}, float yawDegrees = 0.f) {
    const engine::Prefab* prefab = engine::Resources::Load(name);
    EXPECT_NE(prefab, nullptr) << name;
    engine::Transform* parent = nullptr;
    if (node >= 0) {
      game::XM_CoverNode& point = *cover->myCoverNodes[std::size_t(node)];
      EXPECT_FALSE(point.IsOccupied()) << "node " << node;
      point.SetOccupied(true);
      cover->validNodeCount -= 1;
      parent = &point.transform();
      at = point.GetPostion();
    }
    const glm::quat facing = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.f, 1.f, 0.f));
    Object* enemy = game::XM_Utility::Instantiate(prefab, at, facing, parent);
    EXPECT_NE(enemy, nullptr);
    Frames(1);  // the agent stands it on the mesh
    return *enemy;
  }

  void PlacePlayer(glm::vec3 at) { player->transform().SetPosition(at); }
  // The player `distance` metres from the enemy at the enemy's height, `degrees` off its forward.
  void PlacePlayerFrom(const Object& enemy, float degrees, float distance) {
    const glm::vec3 forward = enemy.transform().forward();
    const glm::vec3 side = glm::normalize(glm::vec3(forward.z, 0.f, -forward.x));
    const float a = glm::radians(degrees);
    PlacePlayer(enemy.transform().position() + distance * (std::cos(a) * forward + std::sin(a) * side));
  }
  Object& Wall(glm::vec3 at, glm::vec3 size, std::string_view layer = "Default") {
    Object& wall = world.CreateObject("Wall");
    wall.SetLayer(engine::Layers::NameToLayer(layer));
    wall.transform().SetPosition(at);
    wall.AddComponent<engine::BoxCollider>().size = size;
    return wall;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
  }
  void Seconds(float s) { Frames(int(s * 60.f + 0.5f)); }

  int FreeNodes() const {
    int free = 0;
    for (const auto& node : cover->myCoverNodes) free += node->IsOccupied() ? 0 : 1;
    return free;
  }
};

inline game::EnemyAI& Skeleton(Object& o) {
  return *o.GetComponent<game::EnemyAI>();
}
inline game::SpiderAI& Spider(Object& o) {
  return *o.GetComponent<game::SpiderAI>();
}
inline engine::NavMeshAgent& Agent(Object& o) {
  return *o.GetComponent<engine::NavMeshAgent>();
}

}  // namespace behaviourtest
