/*
 * Drives the autoplay turret against boxes in a small physics world and checks how fast it turns,
 * what it picks, when it fires and that its gun stays supplied. Each test places its targets,
 * builds a Turret on the fixture's world and calls Run, which alternates the turret's BeforeStep
 * with one world step. Results are read back from the player's transform, the turret's target and
 * the world's combat tally. The input state and XM_Data outlive a test, so the fixture resets them
 * both before and after.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/camera.h"
#include "framework/character_body.h"
#include "framework/input.h"
#include "framework/inventory.h"
#include "framework/look.h"
#include "game/autoplay/turret.h"
#include "game/scenes/armed_player.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"

namespace game {
namespace {

using engine::Object;

// A yard: a floor, the player at the origin facing +Z with the arena's look, touch areas and guns,
// armed with one gun, and targets and walls placed by each test.
class TurretTest : public ::testing::Test {
 protected:
  // At 60 steps a second, a limit of 360 degrees a second allows 6 degrees in one step.
  static constexpr float kStep = 1.f / 60.f;
  engine::World world;
  Object* player = nullptr;
  framework::TouchLookControl* look = nullptr;
  framework::TouchArea* moveArea = nullptr;
  framework::TouchArea* shootArea = nullptr;
  ArmedPlayer armed;

  void SetUp() override {
    XM_Data = {};
    // A fixed seed makes whatever is drawn from this generator repeat from run to run.
    engine::Random::InitState(3);
    framework::Input::Reset();
    Object& floor = world.CreateObject("Floor");
    // The box is 1 m thick and centred half a metre down, so its top lies at y = 0, where the
    // player's capsule also ends.
    floor.transform().SetPosition({0, -0.5f, 0});
    auto& ground = floor.AddComponent<engine::BoxCollider>();
    ground.size = {200, 1, 200};
    ground.isStatic = true;

    player = &world.CreateObject("Player");
    player->SetTag("Player");
    auto& capsule = player->AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    player->AddComponent<framework::CharacterBody>();
    Object& pivot = world.CreateObject("CameraPivot", &player->transform());
    pivot.transform().SetLocalPosition({0, 1.6f, 0});
    Object& camera = world.CreateObject("MainCamera", &pivot.transform());
    camera.AddComponent<framework::Camera>();
    Object& weaponCamera = world.CreateObject("WeaponCamera", &pivot.transform());
    weaponCamera.AddComponent<framework::Camera>().weaponOnly = true;
    look = &player->AddComponent<framework::TouchLookControl>();
    auto& mobile = player->AddComponent<framework::MobileInput>();
    look->cameraPivot = pivot.ref();
    look->input = engine::Ref<framework::MobileInput>(mobile);
    Object& areas = world.CreateObject("TouchAreas");
    moveArea = &areas.AddComponent<framework::TouchArea>();
    shootArea = &areas.AddComponent<framework::TouchArea>();
    shootArea->kind = framework::TouchArea::Kind::Shoot;
    // The weapon camera goes before the main one; both are plain Objects, so swapping them would
    // still compile.
    armed = ArmPlayer(world, *player, weaponCamera, camera, GunCatalog());
    // The count must be set before the bridge updates its weapon list, or the update would run
    // with no gun owned.
    XM_Data.has_AK47_Count = 1;
    armed.bridge->OnUpdateWeaponList();
    world.Step(kStep);
  }
  void TearDown() override {
    framework::Input::Reset();
    XM_Data = {};
  }

  // The tag decides the box's part in a test: "Enemy" and "Crate" boxes are expected as targets,
  // an "Untagged" one only blocks the view. The world owns the object.
  Object& Box(std::string_view name, std::string_view tag, glm::vec3 centre, glm::vec3 size) {
    Object& o = world.CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition(centre);
    o.AddComponent<engine::BoxCollider>().size = size;
    return o;
  }
  Object& Enemy(std::string_view name, glm::vec3 centre) {
    return Box(name, "Enemy", centre, {0.8f, 1.8f, 0.8f});
  }
  // Zero is +Z and 90 is +X; the result stays within -180 to 180.
  float Yaw() const {
    glm::vec3 f = player->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  // Steps with the turret driving; returns the largest turn of one step (degrees).
  float Run(Turret& turret, float seconds) {
    float largest = 0;
    // The step count is cut to a whole number, so Run(turret, kStep) is exactly one step.
    for (int i = 0; i < int(seconds / kStep); ++i) {
      const glm::vec3 before = player->transform().forward();
      const float pitchBefore = look->pitch();
      turret.BeforeStep(kStep);
      world.Step(kStep);
      const glm::vec3 after = player->transform().forward();
      // Rounding can push the dot product just past 1, where acos gives NaN, and std::max would
      // then silently drop that step.
      const float yawTurn = glm::degrees(std::acos(std::clamp(glm::dot(before, after), -1.f, 1.f)));
      largest = std::max(largest, std::hypot(yawTurn, look->pitch() - pitchBefore));
    }
    return largest;
  }
  // Counts from the start of the test, not from the last Run, since the tally belongs to the
  // fixture's world.
  int Shots() { return CombatTally::Of(world).shotsFired; }
};

// The first 0.3 s is about 18 steps of at most 6 degrees, some 108 of the 174 needed, so no shot
// may have been fired. The next 0.5 s allows 180 more, enough to arrive and shoot.
TEST_F(TurretTest, TurnsBehindItAtAPersonsSpeedThenFires) {
  Enemy("Behind", {2, 0.9f, -20});  // about 174 degrees to the right of +Z
  Turret turret(world);
  const float largest = Run(turret, 0.3f);
  EXPECT_LE(largest, 360.f * kStep + 0.01f) << "no faster than 360 degrees a second";
  EXPECT_GT(largest, 360.f * kStep * 0.9f) << "a long turn goes at full speed";
  EXPECT_EQ(Shots(), 0) << "half-way round, not on target yet";
  Run(turret, 0.5f);
  EXPECT_NEAR(Yaw(), glm::degrees(std::atan2(2.f, -20.f)), 1.f);
  EXPECT_GT(Shots(), 0);
}

TEST_F(TurretTest, TurnsOnlyThroughTheLookInput) {
  Enemy("Aside", {10, 1.6f, 0});
  moveArea->SetEnabled(false);
  shootArea->SetEnabled(false);  // both areas off: the look control ignores drags
  Turret turret(world);
  Run(turret, 0.5f);
  EXPECT_NEAR(Yaw(), 0.f, 1e-3f);
  moveArea->SetEnabled(true);
  shootArea->SetEnabled(true);
  look->SetRotationSensitivity(0.5f, 0.5f);  // a different mouse: the same person's pace
  EXPECT_LE(Run(turret, 1.f), 360.f * kStep + 0.01f);
  EXPECT_NEAR(Yaw(), 90.f, 1.f);
}

// The same turret is kept throughout, so it has to revise its choice. Hidden is 6 m away and Seen
// about 11.3 m; the line to Seen passes the wall's depth at x = -4, clear of its edge at -2.
TEST_F(TurretTest, ChoosesTheNearestTargetItCanSeeNotOneBehindAWall) {
  Object& hidden = Enemy("Hidden", {0, 0.9f, 6});
  Object& wall = Box("Wall", "Untagged", {0, 1.5f, 4}, {4, 3, 0.3f});
  Object& seen = Enemy("Seen", {-8, 0.9f, 8});
  // The turret chooses before the world steps, so a step goes first to let the world take in the
  // changed objects.
  world.Step(kStep);
  Turret turret(world);
  Run(turret, kStep);
  EXPECT_EQ(turret.target(), &seen);

  engine::Destroy(wall);
  world.Step(kStep);
  Run(turret, kStep);
  EXPECT_EQ(turret.target(), &hidden) << "without the wall the nearer one is in sight";

  // A crate counts; a target whose colliders are off (a dead enemy) does not.
  hidden.GetComponent<engine::BoxCollider>()->SetEnabled(false);
  // At about 9.5 m the crate is nearer than Seen, so it wins once Hidden's collider is off.
  Object& crate = Box("Crate", "Crate", {3, 0.5f, 9}, {1, 1, 1});
  world.Step(kStep);
  Run(turret, kStep);
  EXPECT_EQ(turret.target(), &crate);
}

TEST_F(TurretTest, NeverRunsOutOfRoundsAndReloadsAnEmptyMagazine) {
  Enemy("Ahead", {0, 1.6f, 12});
  Turret turret(world);
  Run(turret,
      16.f);  // bursts that let the recoil settle empty 30 rounds in a few seconds; a reload takes 2.4 s
  // A magazine holds 30 rounds, so more than 40 shots cannot come from one.
  EXPECT_GT(Shots(), 40) << "it fired from a second magazine after reloading";
  const framework::PlayerInventory& inventory = *armed.bridge->myInventory;
  EXPECT_GE(inventory.AmmoCount("AK47_Bullet"), 30) << "the spare rounds are topped up";
}

TEST_F(TurretTest, WithNothingInSightItHoldsStillAndDoesNotFire) {
  Enemy("Walled", {0, 0.9f, 6});
  Box("Wall", "Untagged", {0, 1.5f, 3}, {6, 3, 0.3f});
  world.Step(kStep);
  Turret turret(world);
  Run(turret, 1.f);
  EXPECT_EQ(turret.target(), nullptr);
  EXPECT_NEAR(Yaw(), 0.f, 1e-3f);
  EXPECT_EQ(Shots(), 0);
}

}  // namespace
}  // namespace game
