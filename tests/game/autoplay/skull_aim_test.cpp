#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "game/autoplay/skull_aim.h"

namespace game {
namespace {

struct SkullCase {
  std::string what;
  float modelScale;  // the scale of the model the parts hang under
  bool headTag;      // the sphere is tagged "Head"
  bool headEnabled;  // its collider is on
  bool found;        // a skull to aim at
  glm::vec3 point;   // where, when found
  float radius;      // its size in world metres, when found
};

// An enemy at (2, 0, 5): a body capsule and a skull sphere under a model, as the skeletons are built.
TEST(SkullAimPoint, FindsTheSkullUnderTheModelsScaleOrNone) {
  const std::vector<SkullCase> cases = {
      {"a skeleton's skull", 1.f, true, true, true, {2.f, 1.62f, 5.f}, 0.17f},
      {"a big skeleton's skull, scaled with its model", 2.f, true, true, true, {2.f, 3.24f, 5.f}, 0.34f},
      {"a skull whose collider is off", 1.f, true, false, false, {}, 0.f},
      {"a sphere not tagged as a head", 1.f, false, true, false, {}, 0.f},
  };
  for (const SkullCase& c : cases) {
    engine::World world;
    engine::Object& root = world.CreateObject("Skeleton");
    root.transform().SetPosition({2.f, 0.f, 5.f});
    engine::Object& model = world.CreateObject("Model", &root.transform());
    model.transform().SetLocalScale(glm::vec3(c.modelScale));
    engine::Object& body = world.CreateObject("Body", &model.transform());
    auto& capsule = body.AddComponent<engine::CapsuleCollider>();
    capsule.center = {0.f, 0.725f, 0.f};
    engine::Object& head = world.CreateObject("Head", &model.transform());
    if (c.headTag) head.SetTag("Head");
    auto& sphere = head.AddComponent<engine::SphereCollider>();
    sphere.radius = 0.17f;
    sphere.center = {0.f, 1.62f, 0.f};
    sphere.SetEnabled(c.headEnabled);

    glm::vec3 point{0.f};
    float radius = 0.f;
    std::vector<engine::Collider*> scratch;
    ASSERT_EQ(SkullAimPoint(root, point, radius, scratch), c.found) << c.what;
    if (!c.found) continue;
    EXPECT_NEAR(point.x, c.point.x, 1e-4f) << c.what;
    EXPECT_NEAR(point.y, c.point.y, 1e-4f) << c.what;
    EXPECT_NEAR(point.z, c.point.z, 1e-4f) << c.what;
    EXPECT_NEAR(radius, c.radius, 1e-4f) << c.what;
  }
}

}  // namespace
}  // namespace game
