// Impact effects: the surface kind of what a cast hit, the effect an impact event selects for it,
// and where the game's spawner is asked to make it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/surface_manager.h"

namespace framework {
namespace {

// One request made to the spawner. The effect is kept as a string of its own because the spawner
// receives only a view, which need not outlive the call.
struct Spawned {
  std::string effect;
  glm::vec3 position;
  glm::vec3 facing;
};

// The spawner set here creates nothing and only records what it was asked for, so tests can
// compare effect, place and direction.
class SurfaceManagerTest : public ::testing::Test {
 protected:
  engine::World world;
  SurfaceManager& manager = world.CreateObject("Surfaces").AddComponent<SurfaceManager>();
  // Stone and Flesh have effects of their own; the last field is the effect for any other surface.
  ImpactEvent bulletImpact{"Bullet", {{"Stone", "StoneChips"}, {"Flesh", "Blood"}}, "Dust"};
  std::vector<Spawned> spawned;

  void SetUp() override {
    manager.tagSurfaces = {{"Enemy", "Flesh"}};
    manager.spawner = [this](std::string_view effect, glm::vec3 position, glm::quat rotation) {
      // Rotating +Z turns the quaternion into a direction that can be compared with the surface
      // normal.
      spawned.push_back({std::string(effect), position, rotation * glm::vec3(0, 0, 1)});
    };
  }
  // The collider keeps its default size, which puts the face towards the ray at z = 0.5 for a box
  // at the origin.
  engine::Object& Box(const char* name, glm::vec3 at) {
    engine::Object& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>();
    return o;
  }
  // Casts down the −Z axis from z = 10 onto whatever stands at the origin.
  engine::PhysicsHit Shoot() {
    // No world step runs in these tests, so the physics scene is stepped here to take in boxes
    // just made or switched off before the cast.
    engine::PhysicsScene::Current().Step();
    engine::PhysicsHit hit;
    EXPECT_TRUE(engine::Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
    return hit;
  }
};

// The four cases are field only, tag only, both and neither. Skeleton goes from the tag Enemy to
// Flesh and so to Blood; Shield has the same tag, but its Stone field wins; Crate has neither and
// gets Dust.
TEST_F(SurfaceManagerTest, TheSurfaceFieldComesBeforeTheTagAndTheDefaultComesLast) {
  struct Case {
    const char* name;
    const char* tag;
    const char* surfaceField;
    const char* effect;
  };
  const Case cases[] = {
      {"Wall", "Untagged", "Stone", "StoneChips"},
      {"Skeleton", "Enemy", "", "Blood"},
      {"Shield", "Enemy", "Stone", "StoneChips"},
      {"Crate", "Untagged", "", "Dust"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Object& target = Box(c.name, {0, 0, 0});
    target.SetTag(c.tag);
    if (*c.surfaceField) target.AddComponent<SurfaceType>().surface = c.surfaceField;
    engine::PhysicsHit hit = Shoot();
    // Every target stands in the same place, so this makes sure the ray met the current one and
    // not one left from an earlier case.
    ASSERT_EQ(hit.object(), &target);
    spawned.clear();
    EXPECT_TRUE(SurfaceManager::Current()->SpawnFrom(hit, bulletImpact));
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].effect, c.effect);
    EXPECT_NEAR(glm::distance(spawned[0].position, glm::vec3(0, 0, 0.5f)), 0.f, 1e-3f) << "at the hit point";
    EXPECT_NEAR(glm::distance(spawned[0].facing, glm::vec3(0, 0, 1)), 0.f, 1e-3f) << "out of the surface";
    // Takes the box out of the way of the next case's ray.
    target.SetActive(false);
  }
}

TEST_F(SurfaceManagerTest, AGivenSurfaceWinsAndAnEventWithoutAMatchSpawnsNothing) {
  Box("Wall", {0, 0, 0}).SetTag("Enemy");
  engine::PhysicsHit hit = Shoot();
  // The Enemy tag alone would lead to Flesh and Blood; the surface passed in overrides it.
  EXPECT_TRUE(manager.SpawnFrom(hit, bulletImpact, "Stone"));
  ImpactEvent fleshOnly{"Claw", {{"Flesh", "Blood"}}, ""};
  // Without this the tag would still map to Flesh, which fleshOnly does have an effect for, and
  // the next call would spawn.
  manager.tagSurfaces.clear();
  EXPECT_FALSE(manager.SpawnFrom(hit, fleshOnly)) << "a default surface with no effect for it";
  // The single entry is the one from the first call, so the failed call never reached the spawner.
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0].effect, "StoneChips");

  manager.SetEnabled(false);
  EXPECT_EQ(SurfaceManager::Current(), nullptr);
}

}  // namespace
}  // namespace framework
