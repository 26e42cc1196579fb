/*
 * Tests the ray, segment and capsule queries of PhysicsWorld against small scenes whose hit
 * distances can be worked out by hand. Most tests build a world, cast into it and compare the
 * hit's user value, distance and normal; others change a collider between casts to see that the
 * next cast follows. One test checks the box ray test against a triangle mesh of the same solid,
 * and another counts allocations. No world is shared between tests, so their order does not
 * matter.
 */
#include "engine/core/log.h"
#include "engine/physics/physics_alloc.h"
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The two layers differ from each other and from the default 0, so a mask can pick out one wall of
// the row.
constexpr int kWallLayer = 3;
constexpr int kEnemyLayer = 5;

// The extents are half sizes: a half extent of 0.1 gives a wall 0.2 thick. The user value is how
// the tests recognise a collider in a hit.
ColliderDef Box(glm::vec3 center, glm::vec3 halfExtents, int layer = 0, std::uint64_t user = 0) {
  ColliderDef def;
  def.shape = ColliderShape::Box(halfExtents);
  def.position = center;
  def.layer = layer;
  def.user = user;
  return def;
}

// A row of thin walls across +X at x = 2, 4, 6 (layers 0, wall, enemy) and the ray origin at 0.
struct Row {
  // The world must stay the first member: members are initialised in declaration order, and the
  // three ids below come from calls on it.
  PhysicsWorld world;
  ColliderId near = world.AddCollider(Box({2, 0, 0}, {0.1f, 1, 1}, 0, 100));
  ColliderId middle = world.AddCollider(Box({4, 0, 0}, {0.1f, 1, 1}, kWallLayer, 200));
  ColliderId far = world.AddCollider(Box({6, 0, 0}, {0.1f, 1, 1}, kEnemyLayer, 300));
};

// Each wall reaches 0.1 in front of its centre, so from the origin the faces are at 1.9, 3.9 and
// 5.9. A limit of 1.5 ends before the first face, and 1.95 just passes it.
TEST(PhysicsCasts, NearestHitOnTheMaskedLayers) {
  struct Case {
    const char* name;
    std::uint32_t mask;
    float maxDistance;
    // Zero can stand for a miss because the walls in the row carry 100, 200 and 300.
    std::uint64_t expectedUser;  // 0: no hit
    float expectedDistance;
  };
  const Case cases[] = {
      {"all layers: nearest of three", kAllLayers, 100, 100, 1.9f},
      {"skip layer 0", ~LayerBit(0), 100, 200, 3.9f},
      {"enemy layer only", LayerBit(kEnemyLayer), 100, 300, 5.9f},
      {"two layers, nearer wins", LayerBit(kEnemyLayer) | LayerBit(kWallLayer), 100, 200, 3.9f},
      {"empty mask", 0, 100, 0, 0},
      {"out of range", kAllLayers, 1.5f, 0, 0},
      {"just in range", kAllLayers, 1.95f, 100, 1.9f},
  };
  Row row;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    // The direction has length 3 on purpose. Distances must still come back in world units, so a
    // cast that scaled them by the direction's length would report about a third of 1.9 or accept
    // walls beyond the limit.
    const bool found = row.world.Raycast({0, 0, 0}, {3, 0, 0}, c.maxDistance, c.mask, hit);
    ASSERT_EQ(found, c.expectedUser != 0);
    if (!found) continue;
    EXPECT_EQ(hit.user, c.expectedUser);
    EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-3f);
    // The ray leaves the origin along +X, so the x of the hit point equals the distance.
    EXPECT_NEAR(hit.point.x, c.expectedDistance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  }
}

TEST(PhysicsCasts, HitReportsTheColliderIdAndUser) {
  Row row;
  RaycastHit hit;
  // Cast backwards from x = 10, the segment first meets the far wall's back face at 6.1, which
  // gives 10 - 6.1 = 3.9.
  ASSERT_TRUE(row.world.Linecast({10, 0, 0}, {0, 0, 0}, kAllLayers, hit));
  EXPECT_EQ(hit.collider, row.far);
  EXPECT_EQ(hit.user, 300u);
  EXPECT_NEAR(hit.distance, 3.9f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, 1.0f, 1e-3f);  // faces the caster coming from +X
}

TEST(PhysicsCasts, LinecastStopsAtItsEnd) {
  Row row;
  RaycastHit hit;
  // The first face is at 1.9: a segment to 1.8 stops short of it and one to 2.0 ends inside the
  // wall.
  EXPECT_FALSE(row.world.Linecast({0, 0, 0}, {1.8f, 0, 0}, kAllLayers, hit));
  EXPECT_TRUE(row.world.Linecast({0, 0, 0}, {2.0f, 0, 0}, kAllLayers, hit));
  EXPECT_FALSE(row.world.Linecast({0, 0, 0}, {0, 0, 0}, kAllLayers, hit)) << "zero-length segment";
  EXPECT_FALSE(row.world.Raycast({0, 0, 0}, {0, 0, 0}, 10, kAllLayers, hit)) << "zero direction";
}

// The steps build on each other in one world: the near wall is switched off, switched on, ignored
// and finally removed, so the expected user alternates between 200 and 100.
TEST(PhysicsCasts, DisabledTriggersIgnoredAndRemovedCollidersAreSkipped) {
  Row row;
  RaycastHit hit;
  row.world.SetEnabled(row.near, false);
  ASSERT_TRUE(row.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.user, 200u) << "disabled collider was hit";

  row.world.SetEnabled(row.near, true);
  ASSERT_TRUE(row.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.user, 100u) << "re-enabled collider was missed";

  // The hit held 100 before this cast, so reading 200 shows that the cast wrote a new result.
  row.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit, row.near);
  EXPECT_EQ(hit.user, 200u) << "ignored collider was hit";

  row.world.Remove(row.near);
  EXPECT_FALSE(row.world.IsValid(row.near));
  ASSERT_TRUE(row.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.user, 200u) << "removed collider was hit";

  // The trigger spans x 0.5 to 1.5, in front of everything else on the ray. With the near wall
  // removed, the middle one is the first solid hit behind it.
  ColliderDef trigger = Box({1, 0, 0}, {0.5f, 2, 2}, 0, 7);
  trigger.isTrigger = true;
  row.world.AddCollider(trigger);
  ASSERT_TRUE(row.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.user, 200u) << "trigger was hit";
}

TEST(PhysicsCasts, SetLayerAndSetPoseChangeWhatIsHit) {
  Row row;
  RaycastHit hit;
  // The near wall now shares the enemy layer with the far one, so the same mask can tell "moved
  // away" (300) from "still there" (100).
  row.world.SetLayer(row.near, kEnemyLayer);
  ASSERT_TRUE(row.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerBit(kEnemyLayer), hit));
  EXPECT_EQ(hit.user, 100u);

  // The wall is 2 high, so at y = 5 it covers 4 to 6 and leaves the ray at y = 0 clear.
  row.world.SetPose(row.near, {2, 5, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(row.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerBit(kEnemyLayer), hit));
  EXPECT_EQ(hit.user, 300u) << "moved collider still hit at its old place";
  ASSERT_TRUE(row.world.Raycast({0, 5, 0}, {1, 0, 0}, 100, LayerBit(kEnemyLayer), hit));
  EXPECT_EQ(hit.user, 100u) << "moved collider missed at its new place";
}

TEST(PhysicsCasts, ShapesReportTheirSurfacesAndNormals) {
  PhysicsWorld world;
  ColliderDef sphere;
  sphere.shape = ColliderShape::Sphere(1.0f);
  sphere.position = {0, 0, 10};
  world.AddCollider(sphere);
  ColliderDef capsule;
  // The second argument is the total height including the caps: the straight part reaches 1 above
  // the centre and the cap adds the radius 0.5, so the top is at y = 1.5.
  capsule.shape = ColliderShape::Capsule(0.5f, 3.0f);
  capsule.position = {10, 0, 0};
  world.AddCollider(capsule);
  // A floor as a triangle mesh: the square x, z in [-20, 20] at y = -2.
  world.AddCollider({.shape = ColliderShape::Mesh(
                         {{-20, -2, -20}, {20, -2, -20}, {20, -2, 20}, {-20, -2, 20}}, {0, 1, 2, 0, 2, 3})});
  // A box turned 45 degrees about Y: the ray along -X meets its edge-on face at 45 degrees.
  ColliderDef turned = Box({-10, 0, 0}, {1, 1, 1});
  // Seen from above, the turned box is a diamond whose corners lie sqrt(2) from its centre, with
  // faces where |x| + |z| = sqrt(2) relative to that centre. A ray 0.3 beside the centre therefore
  // meets the face at z = sqrt(2) - 0.3, with the normal halfway between +X and +Z.
  turned.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  world.AddCollider(turned);

  struct Case {
    const char* name;
    glm::vec3 origin, direction;
    glm::vec3 point, normal;
  };
  const float s = std::sqrt(0.5f);
  const Case cases[] = {
      {"sphere front", {0, 0, 0}, {0, 0, 1}, {0, 0, 9}, {0, 0, -1}},
      {"capsule side", {0, 0, 0}, {1, 0, 0}, {9.5f, 0, 0}, {-1, 0, 0}},
      {"capsule cap from above", {10, 5, 0}, {0, -1, 0}, {10, 1.5f, 0}, {0, 1, 0}},
      {"mesh floor from above", {3, 0, 3}, {0, -1, 0}, {3, -2, 3}, {0, 1, 0}},
      {"mesh floor from below faces the caster", {3, -5, 3}, {0, 1, 0}, {3, -2, 3}, {0, -1, 0}},
      {"turned box face", {-9.7f, 0, 5}, {0, 0, -1}, {-9.7f, 0, std::sqrt(2.0f) - 0.3f}, {s, 0, s}},
      {"turned box slanted", {-5, 0, 0.5f}, {-1, 0, 0}, {-10 + std::sqrt(2.0f) - 0.5f, 0, 0.5f}, {s, 0, s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(c.origin, c.direction, 50, kAllLayers, hit));
    // Measuring the distance between the two vectors covers all three components with one
    // tolerance.
    EXPECT_NEAR(glm::distance(hit.point, c.point), 0.0f, 2e-3f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 2e-3f);
    EXPECT_NEAR(hit.distance, glm::distance(c.origin, c.point), 2e-3f);
  }
}

// The three rejected shapes are a box with a zero half extent, a capsule whose total height 1 is
// less than its diameter 2, and a mesh whose triangle names vertex 1 although there is only vertex
// 0. Each gives a null id and one warning, and none takes up room in the world.
TEST(PhysicsCasts, InvalidShapesAndLayersAreReported) {
  PhysicsWorld world;
  LogCapture log;
  EXPECT_TRUE(world.AddCollider({.shape = ColliderShape::Box({1, 0, 1}), .user = 41}).IsNull());
  EXPECT_TRUE(world.AddCollider({.shape = ColliderShape::Capsule(1, 1)}).IsNull());
  EXPECT_TRUE(world.AddCollider({.shape = ColliderShape::Mesh({{0, 0, 0}}, {0, 0, 1})}).IsNull());
  EXPECT_EQ(log.Count(LogLevel::Warning, "not added"), 3);
  EXPECT_TRUE(log.Contains("user 41"));
  EXPECT_EQ(world.ColliderCount(), 0);

  // A bad layer is handled more gently than a bad shape: the collider is added, but on layer 0,
  // and the warning says so.
  const ColliderId odd = world.AddCollider({.shape = ColliderShape::Sphere(1), .layer = 40});
  EXPECT_TRUE(log.Contains("layer 40 is outside 0..31"));
  RaycastHit hit;
  EXPECT_TRUE(world.Raycast({0, 0, -5}, {0, 0, 1}, 10, LayerBit(0), hit)) << "fallback to layer 0";
  EXPECT_EQ(hit.collider, odd);
}

// The second collider takes over the first one's slot, so equal indices do not mean equal ids. A
// call that looked at the index alone would move, disable or remove the wrong collider.
TEST(PhysicsCasts, StaleIdsDoNothing) {
  PhysicsWorld world;
  const ColliderId first = world.AddCollider(Box({0, 0, 0}, {1, 1, 1}, 0, 1));
  world.Remove(first);
  const ColliderId second = world.AddCollider(Box({0, 0, 5}, {1, 1, 1}, 0, 2));
  EXPECT_EQ(second.index, first.index) << "slot is reused";
  EXPECT_NE(second, first);
  // If this old id were honoured, the second box would be lifted to y = 100 and the cast below
  // would miss it.
  world.SetPose(first, {0, 100, 0}, glm::quat(1, 0, 0, 0));
  world.SetEnabled(first, false);
  world.Remove(first);
  EXPECT_TRUE(world.IsValid(second));
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hit));
  EXPECT_EQ(hit.collider, second);
}

TEST(PhysicsCasts, WarmQueriesDoNotAllocate) {
  PhysicsWorld world;
  world.AddCollider({.shape = ColliderShape::Mesh({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}},
                                                  {0, 1, 2, 0, 2, 3})});
  for (int i = 0; i < 50; ++i) world.AddCollider(Box({i - 25.0f, 1, 3}, {0.3f, 1, 0.3f}));
  const auto queries = [&] {
    RaycastHit hit;
    SweepHit sweep;
    for (int i = 0; i < 50; ++i) {
      world.Raycast({i - 25.0f, 1, -5}, {0, 0, 1}, 20, kAllLayers, hit);
      world.Linecast({-30, 0.5f, 3}, {30, 0.5f, 3}, kAllLayers, hit);
      world.SweepCapsule({}, {i - 25.0f, 1, -5}, {i - 25.0f, 1, 10}, kAllLayers, sweep);
      world.MoveCapsule(CapsuleSize{}, {i - 25.0f, 0.91f, -5}, {0.3f, 0, 10}, kAllLayers);
    }
  };
  // The first run is the warm-up: buffers may grow here. The count is taken afterwards, so what is
  // tested is that repeating the same queries allocates nothing more.
  queries();
  const std::uint64_t before = physics::AllocationCount();
  queries();
  EXPECT_EQ(physics::AllocationCount(), before);
  // Without this, a counter that never counted would pass the comparison above.
  EXPECT_GT(before, 0u) << "the counter sees Bullet's allocations";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The same solid as a primitive collider and as a triangle mesh (tested by Bullet's own triangle
// ray test) must give the same hits: the primitives' exact ray tests are checked against it.
std::vector<glm::vec3> BoxCorners(glm::vec3 h) {
  // The bits of the corner number choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner
  // 5 (binary 101) is +x, -y, +z. The mesh's index list in the next test depends on this
  // numbering.
  std::vector<glm::vec3> corners;
  for (int c = 0; c < 8; ++c) corners.push_back({c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z});
  return corners;
}

TEST(PhysicsCasts, BoxAgreesWithTheSameBoxAsATriangleMesh) {
  const glm::vec3 half{1.5f, 0.5f, 2.0f};
  const glm::quat rotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0.5f)));
  const glm::vec3 center{1, 2, 3};
  PhysicsWorld primitive;
  primitive.AddCollider({.shape = ColliderShape::Box(half), .position = center, .rotation = rotation});
  PhysicsWorld mesh;
  mesh.AddCollider(
      {.shape = ColliderShape::Mesh(BoxCorners(half), {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                                       2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5}),
       .position = center,
       .rotation = rotation});
  // A fixed seed gives repeatable rays, so a ray number in a failure message can be looked up
  // again.
  std::uint32_t seed = 12345;
  const auto random = [&seed] {
    // The multiplication wraps at 32 bits, which is well defined for unsigned values. The upper 24
    // bits fit a float exactly, and dividing by 2^24 and rescaling gives a value from -1 up to but
    // not including 1.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f * 2 - 1;
  };
  int hits = 0;
  for (int i = 0; i < 500; ++i) {
    // Origins spread up to 6 from the centre on each axis and targets up to 2, so many rays cross
    // the box while others pass it by.
    const glm::vec3 origin = center + glm::vec3(random(), random(), random()) * 6.0f;
    const glm::vec3 target = center + glm::vec3(random(), random(), random()) * 2.0f;
    RaycastHit a;
    RaycastHit b;
    const bool hitA = primitive.Linecast(origin, target, kAllLayers, a);
    const bool hitB = mesh.Linecast(origin, target, kAllLayers, b);
    // The box fits in a sphere of radius sqrt(1.5² + 0.5² + 2²), about 2.55. Closer origins may
    // lie inside, where the primitive reports nothing but the two-sided mesh can report its far
    // face, so the two need not agree.
    if (glm::length(glm::inverse(rotation) * (origin - center)) < glm::length(half))
      continue;  // maybe inside
    ASSERT_EQ(hitA, hitB) << "ray " << i;
    if (!hitA) continue;
    ++hits;
    EXPECT_NEAR(a.distance, b.distance, 1e-3f) << "ray " << i;
    // A dot product above 0.999 allows the unit normals to differ by about 2.5 degrees.
    EXPECT_GT(glm::dot(a.normal, b.normal), 0.999f) << "ray " << i;
  }
  // Guards against a run in which nearly every ray missed both worlds and the comparison proved
  // little.
  EXPECT_GT(hits, 100);
}

// The shapes stand 10 apart along X and the rays run along +Z, so each ray can meet no shape but
// the one it starts in. The last origin is above the straight part and about 0.32 from the cap's
// centre, within its radius of 0.5.
TEST(PhysicsCasts, RaysStartingInsideAShapeDoNotHitIt) {
  PhysicsWorld world;
  world.AddCollider({.shape = ColliderShape::Box({1, 1, 1}), .position = {0, 0, 0}, .user = 1});
  world.AddCollider({.shape = ColliderShape::Sphere(1), .position = {10, 0, 0}, .user = 2});
  world.AddCollider({.shape = ColliderShape::Capsule(0.5f, 3), .position = {20, 0, 0}, .user = 3});
  struct Case {
    const char* name;
    glm::vec3 origin;
  };
  const Case cases[] = {{"box", {0.5f, 0.5f, 0}},
                        {"sphere", {10.5f, 0, 0}},
                        {"capsule side", {20.3f, 0.9f, 0}},
                        {"capsule cap", {20, 1.3f, 0.1f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast(c.origin, {0, 0, 1}, 5, kAllLayers, hit));
  }
}

// A ray at y = 1.25 passes 0.25 above the cap's centre, where the cap is sqrt(0.25 - 0.0625),
// about 0.433, wide, so the hit is at about 4.567. The 45 degree ray starts 5.5 from the lower
// cap's centre and aims at it: 5.5 - 0.5 = 5.
TEST(PhysicsCasts, CapsuleSideAndCapsMeetAtTheirSeam) {
  PhysicsWorld world;
  world.AddCollider({.shape = ColliderShape::Capsule(0.5f, 3)});  // straight part y in [-1, 1]
  struct Case {
    const char* name;
    glm::vec3 origin, direction;
    float distance;
    glm::vec3 normal;
  };
  const float s = std::sqrt(0.5f);
  const Case cases[] = {
      {"side at the seam", {-5, 1, 0}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
      {"cap just above the seam",
       {-5, 1.25f, 0},
       {1, 0, 0},
       5 - std::sqrt(0.25f - 0.0625f),
       {-std::sqrt(0.75f), 0.5f, 0}},
      {"bottom cap at 45 degrees", {-5 * s - 0.5f * s, -1 - 5 * s - 0.5f * s, 0}, {s, s, 0}, 5, {-s, -s, 0}},
      {"grazing the side",
       {-5, 0, 0.4999f},
       {1, 0, 0},
       5 - std::sqrt(0.25f - 0.4999f * 0.4999f),
       {-0.02f, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(c.origin, c.direction, 20, kAllLayers, hit));
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    // The expected normals are normalised first because the grazing one is written only roughly to
    // unit length.
    EXPECT_GT(glm::dot(hit.normal, glm::normalize(c.normal)), 0.99f);
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Covers the sweep as well as the ray, since both have to skip a collider that is switched off.
TEST(PhysicsCasts, ASwitchedOffColliderIsPassedByRaysAndSweepsAtOnceAndHitAgainWhenOn) {
  Row row;
  row.world.SetEnabled(row.near, false);
  RaycastHit hit;
  ASSERT_TRUE(row.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.user, 200u);
  SweepHit swept;
  ASSERT_TRUE(
      row.world.SweepCapsule({.radius = 0.2f, .totalHeight = 1.f}, {0, 0, 0}, {8, 0, 0}, kAllLayers, swept));
  EXPECT_EQ(swept.hit.user, 200u);
  row.world.SetLayer(row.near, kWallLayer);  // a layer change keeps it switched off
  ASSERT_TRUE(row.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.user, 200u);
  row.world.SetEnabled(row.near, true);
  // The middle wall is on this layer too, so getting 100 shows both that the near wall is back and
  // that it kept the layer it was given while off.
  ASSERT_TRUE(row.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerBit(kWallLayer), hit));
  EXPECT_EQ(hit.user, 100u);
}

}  // namespace
}  // namespace engine
