#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/character_body.h"
#include "framework/input.h"
#include "framework/look.h"
#include "framework/moving_platform.h"

namespace framework {
namespace {

using engine::Object;

class BodyTest : public ::testing::Test {
 protected:
  engine::World world;
  Object& player = world.CreateObject("Player");
  CharacterBody& body = player.AddComponent<CharacterBody>();

  void SetUp() override {
    Input::Reset();
    Block("floor", {0, -0.5f, 0}, {40, 1, 40});
  }
  Object& Block(std::string_view name, glm::vec3 centre, glm::vec3 size) {
    Object& o = world.CreateObject(name);
    o.transform().SetPosition(centre);
    o.AddComponent<engine::BoxCollider>().size = size;
    return o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);  // each step ends its input frame
  }
};

TEST_F(BodyTest, FallsOntoTheFloorAndWalksInItsFacing) {
  player.transform().SetPosition({0, 1, 0});
  Frames(60);
  EXPECT_TRUE(body.isGrounded());
  EXPECT_NEAR(player.transform().position().y, 0.f, 0.05f);
  player.transform().SetEulerAngles({0, 90, 0});  // facing +X
  Input::SetMove({0, 1});
  Frames(60);
  EXPECT_NEAR(player.transform().position().x, body.walkSpeed, 0.3f);
  EXPECT_NEAR(player.transform().position().z, 0.f, 0.05f);
}

TEST_F(BodyTest, NeverPassesThroughAWallEvenAtHighSpeed) {
  Block("thin wall", {3, 1.5f, 0}, {0.2f, 3, 10});
  body.walkSpeed = 200.f;  // 3.3 m per frame
  player.transform().SetEulerAngles({0, 90, 0});
  Input::SetMove({0, 1});
  Frames(30);
  EXPECT_LT(player.transform().position().x, 3.f - 0.1f - body.radius + 0.05f);
  // Sliding: pushing diagonally into the wall still moves along it.
  body.walkSpeed = 5.f;
  Input::SetMove({-1, 1});  // forward into the wall, strafing left (+Z when facing +X)
  float zBefore = player.transform().position().z;
  Frames(30);
  EXPECT_GT(player.transform().position().z, zBefore + 1.f);
  EXPECT_LT(player.transform().position().x, 3.f - 0.1f);
}

TEST_F(BodyTest, RidesAMovingPlatform) {
  Object& lift = Block("lift", {10, 0.25f, 0}, {3, 0.5f, 3});
  auto& platform = lift.AddComponent<MovingPlatform>();
  platform.path = {{10, 0.25f, 0}, {10, 0.25f, 6}};
  platform.speed = 2.f;
  player.transform().SetPosition({10, 0.6f, 0});
  Frames(30);
  ASSERT_TRUE(body.isGrounded());
  platform.TriggerAutomaticStart();
  Frames(120);
  EXPECT_GT(player.transform().position().z, 3.f) << "carried along";
}

// A body standing on a lift stays on its top however the lift moves and whichever of the two
// updates first: it never sinks into it, falls through it or loses the ground under it.
TEST(BodyOnALift, StaysOnTopWhicheverMovesFirst) {
  struct Case {
    const char* name;
    glm::vec3 to;  // where the lift goes from (10, 0.25, 0)
    float speed;
    bool liftFirst;  // the lift's object made (and updated) before the body's
  };
  const Case cases[] = {
      {"up, body first", {10, 6.25f, 0}, 3.f, false},
      {"up, lift first", {10, 6.25f, 0}, 3.f, true},
      {"down, body first", {10, -5.75f, 0}, 3.f, false},
      {"down, lift first", {10, -5.75f, 0}, 3.f, true},
      {"along, lift first", {10, 0.25f, 6}, 3.f, true},
      {"up fast, body first", {10, 12.25f, 0}, 8.f, false},
      {"up fast, lift first", {10, 12.25f, 0}, 8.f, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    engine::World world;
    Input::Reset();
    auto block = [&](std::string_view name, glm::vec3 centre, glm::vec3 size) -> Object& {
      Object& o = world.CreateObject(name);
      o.transform().SetPosition(centre);
      o.AddComponent<engine::BoxCollider>().size = size;
      return o;
    };
    auto makeLift = [&]() -> MovingPlatform& {
      auto& platform = block("lift", {10, 0.25f, 0}, {3, 0.5f, 3}).AddComponent<MovingPlatform>();
      platform.path = {{10, 0.25f, 0}, test.to};
      platform.speed = test.speed;
      return platform;
    };
    MovingPlatform* lift = test.liftFirst ? &makeLift() : nullptr;
    Object& player = world.CreateObject("Player");
    auto& body = player.AddComponent<CharacterBody>();
    if (!lift) lift = &makeLift();
    player.transform().SetPosition({10, 0.6f, 0});
    for (int i = 0; i < 30; ++i) world.Step(1.f / 60.f);
    ASSERT_TRUE(body.isGrounded());
    lift->TriggerAutomaticStart();
    int airborne = 0;
    float worstSink = 0.f;
    for (int i = 0; i < 180; ++i) {
      world.Step(1.f / 60.f);
      const float top = lift->transform().position().y + 0.25f;
      worstSink = std::max(worstSink, top - player.transform().position().y);
      airborne += body.isGrounded() ? 0 : 1;
    }
    EXPECT_TRUE(lift->HasArrived());
    EXPECT_LT(worstSink, 0.02f) << "the feet went into the lift";
    EXPECT_LE(airborne, 2) << "frames the body was not standing on the lift";
    const glm::vec3 feet = player.transform().position();
    EXPECT_NEAR(feet.y, test.to.y + 0.25f, 0.05f);
    EXPECT_NEAR(feet.z, test.to.z, 0.1f);
  }
}

// A looping path whose points all coincide (a door that opens by nothing, a platform laid out at one
// spot) leaves the platform where it is instead of going round it for ever within one frame.
TEST(MovingPlatformPath, ALoopOfOnePlaceEndsTheFrame) {
  for (std::size_t points : {std::size_t(2), std::size_t(3)}) {
    SCOPED_TRACE(points);
    engine::World world;
    auto& platform = world.CreateObject("platform").AddComponent<MovingPlatform>();
    platform.path.assign(points, glm::vec3(1, 2, 3));
    platform.loop = true;
    platform.transform().SetPosition({1, 2, 3});
    platform.TriggerAutomaticStart();
    world.Step(1.f / 60.f);
    EXPECT_EQ(platform.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(platform.FrameDelta(), glm::vec3(0.f));
  }
}

TEST_F(BodyTest, ADisabledMoveAreaHoldsTheBody) {
  player.transform().SetPosition({0, 0.01f, 0});
  Frames(10);
  auto& area = world.CreateObject("MoveArea").AddComponent<TouchArea>();
  area.SetEnabled(false);
  Input::SetMove({0, 1});
  Frames(30);
  EXPECT_NEAR(player.transform().position().z, 0.f, 1e-3f);
}

}  // namespace
}  // namespace framework
