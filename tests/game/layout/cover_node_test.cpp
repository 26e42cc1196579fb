#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "game/layout/xm_cover_control.h"

namespace game {
namespace {

using engine::Object;

// A cover point 0.5 m above the ground, 1 m behind a wall of the given height, and a target 10 m away.
struct CoverFixture {
  engine::World world;
  XM_CoverNode* node = nullptr;
  explicit CoverFixture(float wallHeight) {
    Object& wall = world.CreateObject("wall");
    wall.transform().SetPosition({0, wallHeight / 2, 1});
    auto& box = wall.AddComponent<engine::BoxCollider>();
    box.size = {4, wallHeight, 0.3f};
    box.Refresh();
    Object& point = world.CreateObject("0");
    point.transform().SetPosition({0, 0.5f, 0});
    node = &point.AddComponent<XM_CoverNode>();
    world.Step(1.f / 60.f);  // the point takes its positions at start
  }
};

TEST(XM_CoverNode, CoverIsValidBehindALowWallOnlyAndNeverWhenInactive) {
  const glm::vec3 target(0, 1.0f, 10);
  struct Case {
    float wallHeight;
    bool valid, safe;
  } cases[] = {
      {1.0f, true, true},    // hides the crouching body, the sight height sees over it
      {3.0f, false, true},   // a high wall hides both: no line of fire
      {0.2f, false, false},  // too low to hide anything
  };
  for (const Case& c : cases) {
    CoverFixture f(c.wallHeight);
    EXPECT_EQ(f.node->CheckValidCover(target), c.valid) << c.wallHeight;
    EXPECT_EQ(f.node->CheckForSafety(target), c.safe) << c.wallHeight;
    f.node->DeActiveNode();
    EXPECT_FALSE(f.node->CheckValidCover(target)) << "an inactive point is never cover";
    f.node->OnActiveNode(1.f);
    f.world.RunFor(1.1);
    EXPECT_EQ(f.node->CheckValidCover(target), c.valid) << "active again after the delay";
  }
}

}  // namespace
}  // namespace game
