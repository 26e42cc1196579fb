/*
 * Checks how PhysicsWorld turns overlaps between trigger volumes and other colliders into enter
 * and exit events. Most tests build a TriggerScene, place the mover with MoveTo and call Step,
 * which runs one trigger update and returns its events as text. An update reports changes since
 * the one before, so the order of moves and Step calls is part of each expectation. The last two
 * tests compare allocation counts around repeated work, after a warm-up.
 */
#include "engine/physics/physics_alloc.h"
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Records trigger events as "enter 10/20" (trigger user / other user) for one-line asserts.
std::vector<std::string> Step(PhysicsWorld& world) {
  std::vector<std::string> lines;
  // The callback fills a local by reference, so this relies on UpdateTriggers delivering its
  // events before it returns.
  world.UpdateTriggers([&](const TriggerEvent& event) {
    lines.push_back((event.phase == TriggerPhase::Enter ? "enter " : "exit ") +
                    std::to_string(event.triggerUser) + "/" + std::to_string(event.otherUser));
  });
  return lines;
}

using Lines = std::vector<std::string>;

struct TriggerScene {
  PhysicsWorld world;
  ColliderId zone;
  ColliderId mover;

  // Box takes half extents: the zone spans -1 to 1 on each axis, and the mover, radius 0.5 at x =
  // -5, starts well outside it. The floor spans y from -1.5 to -0.5, so it cuts into the zone from
  // the start.
  TriggerScene() {
    ColliderDef trigger{.shape = ColliderShape::Box({1, 1, 1}), .isTrigger = true, .user = 10};
    zone = world.AddCollider(trigger);
    mover = world.AddCollider({.shape = ColliderShape::Sphere(0.5f), .position = {-5, 0, 0}, .user = 20});
    // Level geometry through the zone: never reported.
    world.AddCollider(
        {.shape = ColliderShape::Box({10, 0.5f, 10}), .position = {0, -1, 0}, .isStatic = true, .user = 30});
  }
  // Keeps the rotation at identity (glm takes w first), so position alone decides the overlap.
  void MoveTo(glm::vec3 position) { world.SetPose(mover, position, glm::quat(1, 0, 0, 0)); }
};

TEST(PhysicsTriggers, EnterAndExitFollowAMovingCollider) {
  TriggerScene scene;
  EXPECT_EQ(Step(scene.world), Lines{});
  scene.MoveTo({-1.6f, 0, 0});  // 0.1 apart: near, not touching
  EXPECT_EQ(Step(scene.world), Lines{});
  // The sphere now reaches x = -1.2 + 0.5 = -0.7, past the zone's face at -1.
  scene.MoveTo({-1.2f, 0, 0});
  EXPECT_EQ(Step(scene.world), Lines{"enter 10/20"});
  scene.MoveTo({0, 0, 0});
  EXPECT_EQ(Step(scene.world), Lines{}) << "staying inside reports nothing";
  scene.MoveTo({1.2f, 0, 0});
  EXPECT_EQ(Step(scene.world), Lines{});
  scene.MoveTo({5, 0, 0});
  EXPECT_EQ(Step(scene.world), Lines{"exit 10/20"});
  scene.MoveTo({0, 0.8f, 0});
  EXPECT_EQ(Step(scene.world), Lines{"enter 10/20"}) << "re-entering reports again";
}

TEST(PhysicsTriggers, DisablingOrRemovingEndsTheOverlap) {
  TriggerScene scene;
  scene.MoveTo({0, 0, 0});
  EXPECT_EQ(Step(scene.world), Lines{"enter 10/20"});
  scene.world.SetEnabled(scene.mover, false);
  EXPECT_EQ(Step(scene.world), Lines{"exit 10/20"});
  scene.world.SetEnabled(scene.mover, true);
  EXPECT_EQ(Step(scene.world), Lines{"enter 10/20"});
  scene.world.Remove(scene.mover);
  EXPECT_EQ(Step(scene.world), Lines{"exit 10/20"}) << "the exit still carries the removed collider's user";
  scene.world.Remove(scene.zone);
  EXPECT_EQ(Step(scene.world), Lines{});
}

TEST(PhysicsTriggers, SwitchingEitherSideOffAndOnAgainWithoutMovingReportsExitThenEnter) {
  TriggerScene scene;
  scene.MoveTo({0, 0, 0});
  ASSERT_EQ(Step(scene.world), Lines{"enter 10/20"});
  // Each pass ends with the pair overlapping again, so the next side starts from the same state;
  // the zone comes twice to cover a repeat after the mover was switched.
  for (ColliderId side : {scene.zone, scene.mover, scene.zone}) {
    scene.world.SetEnabled(side, false);
    EXPECT_EQ(Step(scene.world), Lines{"exit 10/20"});
    scene.world.SetEnabled(side, true);
    EXPECT_EQ(Step(scene.world), Lines{"enter 10/20"}) << "found again though nothing moved";
  }
}

TEST(PhysicsTriggers, TriggersDoNotTriggerEachOtherAndSeveralOverlapsAreReported) {
  TriggerScene scene;
  ColliderDef second{
      .shape = ColliderShape::Sphere(1), .position = {0.5f, 0, 0}, .isTrigger = true, .user = 11};
  scene.world.AddCollider(second);
  EXPECT_EQ(Step(scene.world), Lines{}) << "two overlapping triggers report nothing";
  scene.MoveTo({0.5f, 0, 0});
  Lines lines = Step(scene.world);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (Lines{"enter 10/20", "enter 11/20"}));
  // The mover's left edge is at 1.8 - 0.5 = 1.3, beyond the box face at 1, while its centre is 1.3
  // from the second trigger's, less than the radii's sum of 1.5.
  scene.MoveTo({1.8f, 0, 0});  // leaves the box, still in the sphere
  EXPECT_EQ(Step(scene.world), Lines{"exit 10/20"});
}

TEST(PhysicsTriggers, OnlyMovingCollidersAreReported) {
  TriggerScene scene;
  EXPECT_EQ(Step(scene.world), Lines{}) << "the static floor overlaps the zone from the start";
  // Both new spheres overlap the zone alike; isStatic is what keeps 41 out of the result.
  scene.world.AddCollider({.shape = ColliderShape::Sphere(0.5f), .position = {0.5f, 0, 0}, .user = 40});
  scene.world.AddCollider(
      {.shape = ColliderShape::Sphere(0.5f), .position = {-0.5f, 0, 0}, .isStatic = true, .user = 41});
  EXPECT_EQ(Step(scene.world), Lines{"enter 10/40"});
}

TEST(PhysicsTriggers, EventsNameBothIds) {
  TriggerScene scene;
  scene.MoveTo({0, 0, 0});
  const auto events = scene.world.CollectTriggerEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].trigger, scene.zone);
  EXPECT_EQ(events[0].other, scene.mover);
}

TEST(PhysicsTriggers, WarmUpdatesDoNotAllocate) {
  TriggerScene scene;
  const auto cycle = [&] {
    // Steps of 0.25 are exact in float, so each cycle visits the same 33 positions and crosses the
    // whole zone, covering both enter and exit.
    for (float x = -4; x <= 4; x += 0.25f) {
      scene.MoveTo({x, 0, 0});
      scene.world.UpdateTriggers([](const TriggerEvent&) {});
    }
  };
  cycle();
  const std::uint64_t before = physics::AllocationCount();
  cycle();
  EXPECT_EQ(physics::AllocationCount(), before);
}

// Pooled copies come and go: colliders switched off, moved far away and switched on again make
// the broadphase drop and re-insert their tree nodes, which must come from memory already taken.
TEST(PhysicsTriggers, CollidersSwitchedAndMovedFarTakeNothingFromTheHeapOnceWarm) {
  PhysicsWorld world;
  world.AddCollider({.shape = ColliderShape::Box({50, 0.5f, 50}), .position = {0, -1, 0}, .isStatic = true});
  world.AddCollider({.shape = ColliderShape::Box({2, 2, 2}), .isTrigger = true, .user = 1});
  std::vector<ColliderId> copies;
  for (int i = 0; i < 40; ++i)
    copies.push_back(world.AddCollider({.shape = ColliderShape::Sphere(0.3f), .position = {float(i), 0, 0}}));
  // A few at a time, each resting a few updates in between (the broadphase moves resting proxies
  // to another tree, and a moved one back).
  const auto round = [&](int n) {
    for (int k = 0; k < 4; ++k) {
      // Four neighbours per round, wrapping after ten rounds: n = 11, k = 2 gives 46 % 40 = copy
      // 6.
      const ColliderId copy = copies[std::size_t((4 * n + k) % 40)];
      const float far = n % 2 ? 40.f : -40.f;
      world.SetEnabled(copy, false);
      world.SetPose(copy, {far, 0, float(k)}, glm::quat(1, 0, 0, 0));
      world.SetEnabled(copy, true);
    }
    for (int update = 0; update < 3; ++update) world.UpdateTriggers([](const TriggerEvent&) {});
  };
  // Thirty rounds visit each of the 40 copies three times before the baseline is taken; the next
  // thirty repeat the same index pattern and must leave the count unchanged.
  for (int n = 0; n < 30; ++n) round(n);
  const std::uint64_t before = physics::AllocationCount();
  for (int n = 30; n < 60; ++n) round(n);
  EXPECT_EQ(physics::AllocationCount(), before);
}

}  // namespace
}  // namespace engine
