/*
 * Steps small worlds through simulated time to check the timed bridge doors, the platforms they
 * move and the weapons of a reused enemy. The door set starts a platform when its delay has run,
 * and the platform then follows its path by itself. References are filled in before the first
 * step, since that step starts the scene.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "framework/pause.h"
#include "game/layout/level_props.h"

namespace game {
namespace {

using engine::Object;

TEST(BridgeDoors, DoorKStartsFiveTimesKSecondsAfterTheSceneStartsAndNotWhilePaused) {
  engine::World world;
  std::array<framework::MovingPlatform*, 5> doors{};
  Object& set = world.CreateObject("Doors");
  auto& doorSet = set.AddComponent<BridgeLevelDoorSet>();
  engine::Ref<framework::MovingPlatform>* slots[] = {
      &doorSet.Door1MovingPlatform, &doorSet.Door2MovingPlatform, &doorSet.Door3MovingPlatform,
      &doorSet.Door4MovingPlatform, &doorSet.Door5MovingPlatform};
  for (int k = 0; k < 5; ++k) {
    auto& door = world.CreateObject("Door" + std::to_string(k + 1)).AddComponent<framework::MovingPlatform>();
    door.path = {{0, 0, float(k)}, {0, 3, float(k)}};
    door.transform().SetPosition(door.path[0]);
    door.speed = 1.5f;
    doors[std::size_t(k)] = &door;
    *slots[k] = engine::Ref<framework::MovingPlatform>(door);
  }
  world.Step(1.f / 60.f);  // the scene starts
  // Overshoots t by less than one frame, about 0.017 s, which fits the margins used below: 0.05 s
  // before a door's turn and 0.1 s after it.
  auto runUntil = [&](double t) {
    while (engine::Time::time() < t - 1e-6) world.Step(1.f / 60.f);
  };
  for (int k = 1; k <= 5; ++k) {
    runUntil(5.0 * k - 0.05);
    EXPECT_FALSE(doors[std::size_t(k - 1)]->IsMoving()) << "door " << k << " too early";
    runUntil(5.0 * k + 0.1);
    EXPECT_TRUE(doors[std::size_t(k - 1)]->IsMoving()) << "door " << k;
  }
  // Door 5 starts near 25 s and needs 2 s for its 3 m at 1.5 m/s, so it has arrived by about 27.6
  // s.
  world.RunFor(2.5);
  EXPECT_TRUE(doors[4]->HasArrived());
  EXPECT_NEAR(doors[4]->transform().position().y, 3.f, 1e-4f);
}

TEST(BridgeDoors, APauseHoldsTheSequence) {
  engine::World world;
  auto& doorSet = world.CreateObject("Doors").AddComponent<BridgeLevelDoorSet>();
  auto& door = world.CreateObject("Door1").AddComponent<framework::MovingPlatform>();
  door.path = {{0, 0, 0}, {0, 3, 0}};
  doorSet.Door1MovingPlatform = engine::Ref<framework::MovingPlatform>(door);
  world.Step(1.f / 60.f);
  world.RunFor(3);
  framework::TimePause::SetPaused(true);
  // If these 10 s counted, the delay would stand at 13 s, past door 1's 5 s. As they do not, 2 s
  // remain, which the 2.1 s below cover.
  world.RunFor(10);
  EXPECT_FALSE(door.IsMoving());
  framework::TimePause::SetPaused(false);
  world.RunFor(2.1);
  EXPECT_TRUE(door.IsMoving());
}

TEST(MovingPlatform, FollowsItsPathAtItsSpeedAndReportsTheFrameDelta) {
  engine::World world;
  Object& o = world.CreateObject("Platform");
  auto& platform = o.AddComponent<framework::MovingPlatform>();
  auto& control = o.AddComponent<XM_MovingPlatform>();
  platform.path = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}};
  platform.speed = 4.f;
  world.RunFor(1);
  EXPECT_EQ(o.transform().position(), glm::vec3(0, 0, 0)) << "nothing moves before the start";
  control.OnMoveDoor();
  world.Step(0.25f);
  EXPECT_NEAR(o.transform().position().x, 1.f, 1e-4f);
  EXPECT_NEAR(platform.FrameDelta().x, 1.f, 1e-4f);
  // Of the 8 m path 1 m is done; 1.75 s at 4 m/s adds 7 m, 3 to the corner and 4 beyond it.
  world.RunFor(1.75, 0.25f);  // round the corner and on to the end
  EXPECT_NEAR(o.transform().position().z, 4.f, 1e-4f);
  EXPECT_TRUE(platform.HasArrived());
}

TEST(XM_MaceSet, AReusedObjectComesBackWithItsWeaponsHiddenAFreshOneKeepsThem) {
  engine::World world;
  Object& enemy = world.CreateObject("Skeleton");
  Object& mace = world.CreateObject("Mace", &enemy.transform());
  Object& spear = world.CreateObject("Spear", &enemy.transform());
  spear.SetActive(false);
  {
    engine::BuildScope build(world);
    auto& set = enemy.AddComponent<XM_MaceSet>();
    set.Weapons = {mace.ref(), spear.ref()};
  }
  EXPECT_TRUE(mace.activeSelf()) << "the first enable keeps them as authored";
  // Off and on again stands for reuse. The mace was showing and the spear hidden, so the second
  // enable must hide the one and leave the other hidden.
  enemy.SetActive(false);
  enemy.SetActive(true);
  EXPECT_FALSE(mace.activeSelf());
  EXPECT_FALSE(spear.activeSelf());
}

}  // namespace
}  // namespace game
