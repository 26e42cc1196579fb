/*
 * Runs navigation agents inside a stepped World and checks where their objects end up. The fixture
 * gives the world's NavScene a floor with a wall across the middle; tests then add an agent to an
 * object, set a destination and advance the world, which moves the object's transform. The mesh
 * has to be in place before an agent is asked for a path. The last test builds its own world with
 * colliders, to compare physics positions with transforms after each step.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/scene_colliders.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

class NavSceneTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder{"navscene"};
  std::filesystem::path cache = folder / "scene.nav";
  World world;
  // Refers to the scene that belongs to the world above. Members are initialised in declaration
  // order, so world has to stay before it, as folder has to stay before cache.
  NavScene& scene = NavScene::Of(world);

  void SetUp() override {
    NavGeometry floor;
    floor.AddBox({-20, -1, -20}, {20, 0, 20});
    // The wall ends at z = -10 and 10 while the floor runs to -20 and 20, so there is a way round
    // both ends.
    floor.AddBox({-2, 0, -10}, {2, 3, 10});  // a wall to walk around
    ASSERT_NE(scene.LoadOrBuild(cache, 42, floor), NavMeshSource::None);
  }
};

TEST_F(NavSceneTest, AnAgentWalksItsObjectAroundTheWallAndStopsWithinItsStoppingDistance) {
  Object& walker = world.CreateObject("walker");
  walker.transform().SetPosition({-8, 0, 0});
  auto& agent = walker.AddComponent<NavMeshAgent>();
  agent.stoppingDistance = 0.5f;
  ASSERT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
  world.RunFor(20.0);
  EXPECT_TRUE(agent.hasArrived());
  glm::vec3 at = walker.transform().position();
  // Height is left out, as the mesh may lie slightly off the floor. The bound is the stopping
  // distance plus 5 cm of tolerance.
  EXPECT_LE(glm::distance(glm::vec2(at.x, at.z), glm::vec2(8, 0)), 0.5f + 0.05f);
}

TEST_F(NavSceneTest, AnAgentsBaseOffsetStandsItsObjectThatFarAboveItsMeshPoint) {
  Object& walker = world.CreateObject("walker");
  walker.transform().SetPosition({-8, 0, 5});
  auto& agent = walker.AddComponent<NavMeshAgent>();
  agent.baseOffset = -0.25f;
  glm::vec3 mesh;
  // The expected height is taken from the mesh and not assumed to be 0, because the check is
  // tighter than the mesh's possible distance from the floor.
  ASSERT_TRUE(Navigation::SamplePosition({-8, 0, 5}, 1.f, mesh));
  world.RunFor(0.1);
  EXPECT_NEAR(walker.transform().position().y, mesh.y - 0.25f, 1e-3f);
  ASSERT_TRUE(agent.Warp({-6, 0, 5}));
  EXPECT_NEAR(walker.transform().position().y, mesh.y - 0.25f, 1e-3f) << "a warp keeps the offset";
  ASSERT_TRUE(agent.SetDestination({-6, 0, 8}));
  world.RunFor(3.0);
  EXPECT_NEAR(walker.transform().position().y, mesh.y - 0.25f, 1e-3f) << "and so does walking";
}

TEST_F(NavSceneTest, StoppedAndDisabledAgentsDoNotMove) {
  Object& walker = world.CreateObject("walker");
  walker.transform().SetPosition({-8, 0, -15});
  auto& agent = walker.AddComponent<NavMeshAgent>();
  agent.SetStopped(true);
  // Given while stopped and not repeated later, so the movement after SetStopped(false) shows that
  // the destination was kept. At z = -15 the straight line passes clear of the wall's end.
  agent.SetDestination({8, 0, -15});
  world.RunFor(2.0);
  EXPECT_NEAR(walker.transform().position().x, -8.f, 0.05f);
  agent.SetStopped(false);
  world.RunFor(1.0);
  EXPECT_GT(walker.transform().position().x, -7.f);
  agent.SetEnabled(false);
  glm::vec3 held = walker.transform().position();
  EXPECT_FALSE(agent.SetDestination({-8, 0, -15})) << "a disabled agent ignores destinations";
  world.RunFor(1.0);
  // Compared exactly: with the agent disabled, nothing in this world should write the position.
  EXPECT_EQ(walker.transform().position(), held);
}

TEST_F(NavSceneTest, SamplePositionFindsTheMeshWithinTheDistanceOnly) {
  glm::vec3 out;
  EXPECT_TRUE(Navigation::SamplePosition({5, 0.8f, 5}, 1.f, out));
  EXPECT_NEAR(out.y, 0.f, 0.2f);
  EXPECT_FALSE(Navigation::SamplePosition({5, 3.f, 5}, 1.f, out)) << "3 m above the floor is beyond 1 unit";
  EXPECT_TRUE(Navigation::PathExists({-8, 0, 0}, {8, 0, 0}));
}

// The collision scene is made first here, so its Physics hook was added before the agents' one.
TEST(NavScenePhysics, AgentCollidersFollowTheirObjectsInTheFrameTheyWalk) {
  World world;
  Object& floor = world.CreateObject("floor");
  // The collider is 1 high and centred at -0.5, so its top is at y = 0, level with the navigation
  // floor below.
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().size = {40, 1, 40};
  NavGeometry geometry;
  geometry.AddBox({-20, -1, -20}, {20, 0, 20});
  const testsupport::TempFolder folder("navscene");
  ASSERT_NE(NavScene::Of(world).LoadOrBuild(folder / "physics.nav", 7, geometry), NavMeshSource::None);

  Object& walker = world.CreateObject("walker");
  walker.transform().SetPosition({-8, 0, 0});
  auto& body = walker.AddComponent<CapsuleCollider>();
  body.center = {0, 0.9f, 0};
  auto& agent = walker.AddComponent<NavMeshAgent>();
  ASSERT_EQ(agent.SetDestinationNow({8, 0, 0}), PathStatus::Complete);
  const PhysicsWorld& physics = PhysicsScene::Of(world).physics();
  for (int frame = 0; frame < 60; ++frame) {
    world.Step(1.f / 60.f);
    const glm::vec3 centre = walker.transform().position() + body.center;
    // The walker covers over 2 m in these 60 frames, about 0.03 m each on average. A collider that
    // lagged by one frame would miss the 1e-5 limit by far.
    ASSERT_LT(glm::distance(physics.Position(body.id()), centre), 1e-5f) << "frame " << frame;
  }
  EXPECT_GT(walker.transform().position().x, -6.f) << "it walked";
}

}  // namespace
}  // namespace engine
