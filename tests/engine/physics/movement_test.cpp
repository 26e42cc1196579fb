/*
 * Tests how a capsule moves and sweeps through a room with a floor and one thin wall. The tests
 * pass a start and a displacement to MoveCapsule, or a start and an end to SweepCapsule, and
 * compare the result with positions derived from the room's sizes. MoveCapsule returns the
 * position reached, so tests over several frames feed it back in as the next start.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;
constexpr float kStandingY = kHeight / 2;  // capsule centre when its feet are on the floor at y = 0

// A floor (top at y = 0) and a long, thin wall (10 cm) across +X at x = 5.
struct Room {
  // Declared first because the colliders below are added to it while the struct is initialised.
  PhysicsWorld world;
  ColliderId floor =
      world.AddCollider({.shape = ColliderShape::Box({50, 0.5f, 50}), .position = {0, -0.5f, 0}});
  // The wall's near face is at x = 4.95, so a body of radius 0.4 touches it with its centre at
  // 4.55. The tests' limits come from this figure, less about 0.01 for the skin.
  ColliderId wall = world.AddCollider({.shape = ColliderShape::Box({0.05f, 2, 100}), .position = {5, 2, 0}});
  CapsuleSize body{kRadius, kHeight};
};

TEST(PhysicsMovement, FastCapsuleDoesNotPassThroughAThinWall) {
  Room room;
  struct Case {
    const char* name;
    glm::vec3 displacement;
  };
  // From x = 0, up to 1 km in one step: a single sweep covers the whole move.
  const Case cases[] = {{"one frame at 60 m/s", {1, 0, 0}},
                        {"to the wall exactly", {4.55f, 0, 0}},
                        {"far beyond", {1000, 0, 0}},
                        {"slanted and far", {100, 0, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glm::vec3 position{0, kStandingY, 0};
    // Pushing on for ten frames shows up a body that creeps into the wall a little with each step,
    // which a single move could hide.
    for (int frame = 0; frame < 10; ++frame) {
      position = room.world.MoveCapsule(room.body, position, c.displacement, kAllLayers);
      ASSERT_LE(position.x, 5 - 0.05f - kRadius + 1e-3f) << "frame " << frame;
    }
    EXPECT_NEAR(position.y, kStandingY, 1e-3f) << "walking along the floor neither sinks nor climbs";
  }
}

TEST(PhysicsMovement, CapsuleSlidesAlongTheWallItHits) {
  Room room;
  const glm::vec3 start{4, kStandingY, 0};
  // The wall is reached after 0.55 of the 3 m in x, and at that moment z has advanced as far. The
  // remaining z motion has to come from sliding.
  const glm::vec3 moved = room.world.MoveCapsule(room.body, start, {3, 0, 3}, kAllLayers);
  EXPECT_NEAR(moved.x, 5 - 0.05f - kRadius - 0.01f, 0.01f) << "rests a skin short of the wall";
  EXPECT_NEAR(moved.z, 3, 0.05f) << "the along-wall part of the move is kept";
  EXPECT_NEAR(moved.y, kStandingY, 1e-3f);

  // The last argument is the number of slides allowed. With 0 the body stays near z = 0.55.
  const glm::vec3 noSlides = room.world.MoveCapsule(room.body, start, {3, 0, 3}, kAllLayers, 0);
  EXPECT_LT(noSlides.z, 1) << "without slides the body stops at the first hit";
}

TEST(PhysicsMovement, MoveHonoursLayersIgnoreAndItsOwnCollider) {
  Room room;
  room.world.SetLayer(room.wall, 7);
  const glm::vec3 start{0, kStandingY, 0};
  EXPECT_GT(room.world.MoveCapsule(room.body, start, {10, 0, 0}, ~LayerBit(7)).x, 9.9f) << "masked-out wall";
  EXPECT_GT(room.world.MoveCapsule(room.body, start, {10, 0, 0}, kAllLayers, 4, room.wall).x, 9.9f)
      << "ignored";

  const ColliderId self = room.world.AddCollider(
      {.shape = ColliderShape::Capsule(kRadius, kHeight), .position = start, .layer = 2});
  // This overload takes a collider's id. The collider stands at the start and its layer is in the
  // mask, so without ignoring itself it would block its own move.
  const glm::vec3 moved = room.world.MoveCapsule(self, start, {10, 0, 0}, kAllLayers);
  EXPECT_NEAR(moved.x, 5 - 0.05f - kRadius - 0.01f, 0.01f) << "a collider's move ignores itself only";
}

// The second wall crosses +Z at the same distance, so sliding along one wall leads into the other
// and must not push the body through it.
TEST(PhysicsMovement, CornerStopsTheMove) {
  Room room;
  room.world.AddCollider({.shape = ColliderShape::Box({5, 2, 0.05f}), .position = {0, 2, 5}});
  const glm::vec3 moved = room.world.MoveCapsule(room.body, {4, kStandingY, 4}, {5, 0, 5}, kAllLayers);
  EXPECT_LE(moved.x, 5 - 0.05f - kRadius + 1e-3f);
  EXPECT_LE(moved.z, 5 - 0.05f - kRadius + 1e-3f);
}

TEST(PhysicsMovement, GravityKeepsTheCapsuleOnTheFloorWhileItWalks) {
  Room room;
  glm::vec3 position{0, kStandingY + 0.5f, -3};  // starts half a metre up
  float velocityY = 0;
  for (int frame = 0; frame < 120; ++frame) {
    // Gravity is added to the speed first and the speed then scaled to one frame, so the first
    // frame drops the body by 9.8 / 3600, about 2.7 mm.
    velocityY -= 9.8f / 60;
    const glm::vec3 moved =
        room.world.MoveCapsule(room.body, position, glm::vec3(3, velocityY, 0) / 60.0f, kAllLayers);
    // Ending higher than the fall alone would have put it means something held the body up.
    // Clearing the speed then keeps it from building up while the body walks.
    if (moved.y > position.y + velocityY / 60 + 1e-4f) velocityY = 0;  // landed: the floor took the fall
    position = moved;
    ASSERT_GE(position.y, kStandingY - 1e-3f) << "frame " << frame << ": sank into the floor";
  }
  EXPECT_LT(position.y, kStandingY + 0.02f) << "landed";
  EXPECT_NEAR(position.x, 4.54f, 0.01f) << "walked 6 m towards the wall and stopped a skin short of it";
}

// At 4.65 the body reaches x = 5.05, 10 cm past the near face. At 5.35 it reaches back to 4.95, 10
// cm past the far face, so a negative move pushes it deeper.
TEST(PhysicsMovement, ABodyOverlappingAWallCanLeaveButNotGoDeeper) {
  Room room;
  struct Case {
    const char* name;
    float startX;  // capsule centre; the wall spans x 4.95..5.05
    float moveX;
    float expectedX;
  };
  const Case cases[] = {
      {"10 cm in, backing out", 4.65f, -0.5f, 4.15f},
      {"10 cm in, pushing on", 4.65f, 0.5f, 4.65f},
      {"in from the far side, pushing back", 5.35f, -0.5f, 5.35f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 moved =
        room.world.MoveCapsule(room.body, {c.startX, kStandingY, 0}, {c.moveX, 0, 0}, kAllLayers);
    EXPECT_NEAR(moved.x, c.expectedX, 1e-3f);
  }
}

TEST(PhysicsMovement, SweepReportsTheFirstContact) {
  Room room;
  SweepHit sweep;
  ASSERT_TRUE(room.world.SweepCapsule(room.body, {0, kStandingY, 0}, {10, kStandingY, 0}, kAllLayers, sweep));
  EXPECT_EQ(sweep.hit.collider, room.wall);
  EXPECT_NEAR(sweep.hit.distance, 5 - 0.05f - kRadius, 0.01f);
  // The fraction is the share of the whole 10 m path: 4.55 m gives 0.455.
  EXPECT_NEAR(sweep.fraction, sweep.hit.distance / 10, 1e-3f);
  EXPECT_NEAR(sweep.hit.normal.x, -1, 1e-3f);
  // The contact point lies on the wall's face, not at the capsule's centre.
  EXPECT_NEAR(sweep.hit.point.x, 4.95f, 0.01f);
  EXPECT_FALSE(room.world.SweepCapsule(room.body, {0, kStandingY, 0}, {0, kStandingY, 10}, kAllLayers, sweep))
      << "the floor it slides along does not count";
  // Falling from 3, the centre stops at 0.9, so the distance is 2.1.
  ASSERT_TRUE(room.world.SweepCapsule(room.body, {0, 3, 0}, {0, -3, 0}, kAllLayers, sweep));
  EXPECT_EQ(sweep.hit.collider, room.floor);
  EXPECT_NEAR(sweep.hit.distance, 3 - kStandingY, 0.01f);
}

}  // namespace
}  // namespace engine
