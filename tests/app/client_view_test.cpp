/*
 * Checks with worked numbers how the client turns game state into things to draw, without opening
 * a window. World points pass through a view matrix and then a projection; blocks, enemies and
 * layout props become draw items whose model matrix stretches a unit-sized mesh; interface
 * elements become ImGui vertices, and ad banners become window rectangles. World and interface
 * heights grow upwards while window heights grow downwards, so many expected values contain a
 * flip. The log's sinks and the main-thread queue outlive a single test, so the tests that use
 * them remove their sink or drain the queue first.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/client/interface_painter.h"
#include "app/client/primitive_meshes.h"
#include "app/client/scene_items.h"
#include "app/client/sun_frame.h"
#include "app/client/view_math.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/layout/arena_layout.h"
#include "game/scenes/arena_block.h"
#include "sdk/ads/ad_simulation.h"

namespace app::client {
namespace {

// The 1 in w lets the matrix's translation count, so this maps a point and not a direction.
glm::vec3 Eye(const glm::mat4& view, glm::vec3 world) {
  return glm::vec3(view * glm::vec4(world, 1.f));
}
// Divides by w as the graphics pipeline does, so the visible volume becomes -1..1 on each axis.
// The point must not lie in the eye's own plane (z = 0), where a perspective projection gives w =
// 0.
glm::vec3 Ndc(const glm::mat4& projection, glm::vec3 eye) {
  glm::vec4 clip = projection * glm::vec4(eye, 1.f);
  return glm::vec3(clip) / clip.w;
}
// Each component may be off by 0.0001, and a miss does not end the test. GoogleTest reports the
// line inside this helper, so the text passed in is what tells one call from another.
void ExpectNear(glm::vec3 got, glm::vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(ViewMath, TheCameraSeesAheadWithItsRightOnTheRightAndUpAbove) {
  // The engine's frame: +X right, +Y up, +Z forward. OpenGL's eye looks down -Z.
  glm::mat4 still = ViewFromPose({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  // Only z changes sign, from 5 to -5; x and y keep theirs. A matrix that merely rotated the frame
  // to look down -Z would have turned x round as well.
  ExpectNear(Eye(still, {1, 2, 5}), {1, 2, -5}, "ahead, to the right and up: not mirrored");

  engine::World world;
  engine::Object& camera = world.CreateObject("Camera");
  // After this turn ahead is +X and right is -Z. Seven metres ahead is then world (17, 1.6, -4),
  // and two to the right plus one up is (10, 2.6, -6), which the checks below expect at (0, 0, -7)
  // and (2, 1, 0) in the eye's frame.
  camera.transform().SetPositionAndRotation({10, 1.6f, -4}, engine::EulerToQuat({0, 90, 0}));
  const engine::Transform& t = camera.transform();
  glm::mat4 view = ViewFromTransform(t);
  ExpectNear(Eye(view, t.position()), {0, 0, 0}, "the camera sits at the eye");
  ExpectNear(Eye(view, t.position() + t.forward() * 7.f), {0, 0, -7}, "what it faces is straight ahead");
  ExpectNear(Eye(view, t.position() + t.right() * 2.f + t.up()), {2, 1, 0}, "its right and up");
  ExpectNear(t.forward(), {1, 0, 0}, "a quarter turn about +Y faces +X");
}

TEST(ViewMath, TheProjectionFollowsTheFieldOfViewAndTheAspect) {
  // Half of 90 degrees is 45, whose tangent is 1: one metre ahead, the top edge is 1 m up and,
  // with aspect 2, the side edge is 2 m out.
  glm::mat4 p = Projection({.fieldOfView = 90.f, .aspect = 2.f, .nearClip = 0.5f, .farClip = 100.f});
  // The expected z is taken from the same projection, so this compares x and y alone; depth has
  // its own checks at the two clip planes.
  ExpectNear(Ndc(p, {0, 1, -1}), {0, 1, Ndc(p, {0, 1, -1}).z},
             "half the vertical field of view reaches the top edge");
  ExpectNear(Ndc(p, {2, 0, -1}), {1, 0, Ndc(p, {2, 0, -1}).z}, "twice as wide as high");
  EXPECT_NEAR(Ndc(p, {0, 0, -0.5f}).z, -1.f, 1e-4f) << "the near plane";
  EXPECT_NEAR(Ndc(p, {0, 0, -100.f}).z, 1.f, 1e-3f) << "the far plane";
  // The same point lands at 0.2 / tan(15°), about 0.75, with the narrow lens and at 0.2 /
  // tan(30°), about 0.35, with the wider one.
  glm::mat4 narrow = Projection({.fieldOfView = 30.f, .aspect = 1.f});
  EXPECT_GT(Ndc(narrow, {0, 0.2f, -1}).y,
            Ndc(Projection({.fieldOfView = 60.f, .aspect = 1.f}), {0, 0.2f, -1}).y)
      << "a narrower field of view magnifies";
}

// A lens is mended field by field: a bad value gets a default while the good ones beside it pass
// through unchanged, and the problem text names the value that was refused.
TEST(ViewMath, AnUnusableLensIsReplacedAndSaysWhat) {
  struct Case {
    Lens lens;
    Lens expected;
    const char* message;
  };
  // Each bad row spoils one field. The far clip is judged against the near clip, so 1 is refused
  // because the near clip is 2, and the near clip stays 2 while the far one becomes 2000. The last
  // row is wholly usable.
  const Case cases[] = {
      {{0.f, 1.5f, 0.1f, 50.f}, {60.f, 1.5f, 0.1f, 50.f}, "field of view 0 degrees"},
      {{200.f, 1.5f, 0.1f, 50.f}, {60.f, 1.5f, 0.1f, 50.f}, "outside 1..179"},
      {{70.f, 0.f, 0.1f, 50.f}, {70.f, 16.f / 9.f, 0.1f, 50.f}, "aspect 0 is not positive"},
      {{70.f, 1.5f, -1.f, 50.f}, {70.f, 1.5f, 0.05f, 50.f}, "near clip -1 is not positive"},
      {{70.f, 1.5f, 2.f, 1.f}, {70.f, 1.5f, 2.f, 2000.f}, "far clip 1 is not beyond the near clip 2"},
      {{70.f, 1.5f, 0.1f, 50.f}, {70.f, 1.5f, 0.1f, 50.f}, ""},
  };
  for (const Case& c : cases) {
    std::string problem;
    Lens got = SaneLens(c.lens, &problem);
    EXPECT_FLOAT_EQ(got.fieldOfView, c.expected.fieldOfView) << c.message;
    EXPECT_FLOAT_EQ(got.aspect, c.expected.aspect) << c.message;
    EXPECT_FLOAT_EQ(got.nearClip, c.expected.nearClip) << c.message;
    EXPECT_FLOAT_EQ(got.farClip, c.expected.farClip) << c.message;
    // An empty message marks the usable lens. It needs its own branch, because searching for an
    // empty string succeeds in any text and would let an unwanted complaint pass.
    if (*c.message)
      EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
    else
      EXPECT_TRUE(problem.empty()) << problem;
  }
}

// Both directions are the same flip, height minus y: 720 - 700 = 20. Doing it twice gives the
// point back, as 44 becomes 556 and then 44 again at height 600.
TEST(ViewMath, WindowPointsFlipIntoTheInterfacesBottomLeftOrigin) {
  EXPECT_EQ(WindowToInterface({10.f, 0.f}, 720.f), glm::vec2(10.f, 720.f)) << "the window's top edge";
  EXPECT_EQ(WindowToInterface({10.f, 700.f}, 720.f), glm::vec2(10.f, 20.f));
  EXPECT_EQ(InterfaceToWindow(WindowToInterface({33.f, 44.f}, 600.f), 600.f), glm::vec2(33.f, 44.f));
}

TEST(PrimitiveMeshes, EveryPrimitiveFitsTheUnitCubeWithOutwardUnitNormals) {
  std::vector<MeshVertex> mesh;
  for (Primitive p : {Primitive::Box, Primitive::Cylinder, Primitive::Cone, Primitive::Capsule}) {
    BuildPrimitive(p, 12, mesh);
    ASSERT_FALSE(mesh.empty());
    EXPECT_EQ(mesh.size() % 3, 0u) << "whole triangles";
    // The bounds start inside out, so the first vertex sets both corners.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
      // Every shape is convex around its centre, so an outward normal never points at the middle.
      EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f) << "primitive " << int(p);
    }
    // Touching all six sides of the cube matters as much as staying inside it: an item's size is
    // applied as a plain scale, so a mesh that fell short would be drawn smaller than asked.
    ExpectNear(lo, {-0.5f, -0.5f, -0.5f}, "lower corner of primitive " + std::to_string(int(p)));
    ExpectNear(hi, {0.5f, 0.5f, 0.5f}, "upper corner of primitive " + std::to_string(int(p)));
  }
}

TEST(PrimitiveMeshes, OnlyRoundItemsWhollyBeyondTheNearRangeTakeTheCoarseMesh) {
  const glm::vec3 camera(0.f, 1.6f, 0.f);
  struct Case {
    Primitive primitive;
    glm::vec3 position, size;
    bool coarse;
    const char* what;
  };
  // All items lie level with the camera, so depth alone decides. At 2 m past the limit, the sphere
  // reaches back 0.2 m and stays beyond it, while the 8 m cylinder reaches back 4 m and ends 2 m
  // inside.
  const float far = kCoarseMeshMetres + 2.f;
  const Case cases[] = {
      {Primitive::Sphere, {0.f, 1.6f, far}, glm::vec3(0.4f), true, "a small sphere beyond the range"},
      {Primitive::Capsule, {0.f, 1.6f, 5.f}, glm::vec3(0.4f), false, "a bone close by"},
      {Primitive::Box, {0.f, 1.6f, far + 50.f}, glm::vec3(1.f), false, "a box has no sides to spare"},
      // Its centre is far, its near side is not: a long pillar lying towards the camera stays fine.
      {Primitive::Cylinder, {0.f, 1.6f, far}, {1.f, 1.f, 8.f}, false, "a big item reaching into the range"},
  };
  for (const Case& c : cases) {
    // The scale is applied before the translation, so the size stretches the unit mesh about its
    // own centre and leaves the position alone.
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.f), c.position), c.size);
    EXPECT_EQ(DrawnCoarse(c.primitive, model, camera), c.coarse) << c.what;
  }
}

TEST(PrimitiveMeshes, IndexedMeshesDrawTheSameTrianglesFromSharedCorners) {
  std::vector<MeshVertex> triangles;
  for (int p = 0; p < kPrimitiveCount; ++p) {
    BuildPrimitive(Primitive(p), 20, triangles);
    // Indexing may merge corners only when position and normal both agree, and must keep their
    // order, which also keeps each triangle's winding. A box of two triangles per face has 36
    // corners and needs 6 * 4 = 24 vertices, which meets the limit below exactly: 24 * 3 = 36 * 2.
    const IndexedMesh mesh = Indexed(triangles);
    ASSERT_EQ(mesh.indices.size(), triangles.size()) << "primitive " << p;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
      // This has to stop the test on failure, since the next line uses the index to read the
      // vertex array.
      ASSERT_LT(mesh.indices[i], mesh.vertices.size());
      const MeshVertex& v = mesh.vertices[mesh.indices[i]];
      ASSERT_EQ(v.position, triangles[i].position) << "primitive " << p << " index " << i;
      ASSERT_EQ(v.normal, triangles[i].normal) << "primitive " << p << " index " << i;
    }
    // A box's faces keep their own normals (four corners each); round shapes share most corners
    // (a cone's tip least: each side meets it with a normal of its own).
    EXPECT_LE(mesh.vertices.size() * 3, triangles.size() * 2) << "primitive " << p;
  }
}

TEST(PrimitiveMeshes, OnlyItemsWhollyBeyondOneSideOfTheViewAreLeftOut) {
  // Looking down -z from the origin, 90 degrees across, out to 100 m.
  const glm::mat4 viewProjection =
      glm::perspective(glm::radians(90.f), 1.f, 0.1f, 100.f) *
      glm::lookAt(glm::vec3(0.f), glm::vec3(0.f, 0.f, -1.f), glm::vec3(0.f, 1.f, 0.f));
  struct Case {
    glm::vec3 position, size;
    bool seen;
    const char* what;
  };
  // With 90 degrees across, the side edges lie as far out as the depth: at 10 m they are at x =
  // -10 and 10. The item at -10.6 spans -11.6 to -9.6, so its right side reaches in. The cube
  // around the camera has corners on both sides of the eye plane, with w = 2 and w = -2, where
  // dividing by w before comparing would flip signs.
  const Case cases[] = {
      {{0.f, 0.f, -10.f}, glm::vec3(1.f), true, "straight ahead"},
      {{0.f, 0.f, 10.f}, glm::vec3(1.f), false, "behind the camera"},
      {{-30.f, 0.f, -10.f}, glm::vec3(1.f), false, "far off to the left"},
      {{0.f, 0.f, -150.f}, glm::vec3(1.f), false, "beyond the far end"},
      {{0.f, 0.f, 0.f}, glm::vec3(4.f), true, "around the camera"},
      {{-10.6f, 0.f, -10.f}, glm::vec3(2.f), true, "reaching in from the left edge"},
      // Every corner is outside the view, but to the left and to the right of it: the wall crosses it.
      {{0.f, 0.f, -5.f}, {60.f, 1.f, 1.f}, true, "a long wall across the view"},
  };
  for (const Case& c : cases) {
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.f), c.position), c.size);
    EXPECT_EQ(MayBeSeen(model, viewProjection), c.seen) << c.what;
  }
}

// GoogleTest builds the fixture anew for each test, so the world starts empty. The two vectors are
// passed to CollectDrawItems repeatedly within a test, as a caller drawing frame after frame
// would.
class SceneItems : public ::testing::Test {
 protected:
  engine::World world;
  std::vector<DrawItem> items;
  std::vector<engine::Object*> scratch;

  // Returns the component so that a test can go on to switch off either the block or, through it,
  // the whole object.
  game::ArenaBlock& Block(std::string_view name, glm::vec3 centre, glm::vec3 size,
                          game::ArenaBlock::Shape shape) {
    engine::Object& o = world.CreateObject(name);
    o.transform().SetPosition(centre);
    auto& block = o.AddComponent<game::ArenaBlock>();
    block.size = size;
    block.shape = shape;
    block.colour = {0.2f, 0.4f, 0.6f};
    return block;
  }
  // Finds an item by where its matrix puts the mesh's centre, within a millimetre, and gives null
  // when there is none. The pointer leads into items, so it must not be kept across another
  // collection.
  const DrawItem* ItemAt(glm::vec3 centre) const {
    for (const DrawItem& item : items)
      if (glm::length(glm::vec3(item.model * glm::vec4(0, 0, 0, 1)) - centre) < 1e-3f) return &item;
    return nullptr;
  }
};

TEST_F(SceneItems, BlocksAreScaledToTheirSizeAndHiddenOnesAreLeftOut) {
  Block("Wall", {1, 2, 3}, {2, 4, 6}, game::ArenaBlock::Shape::Box);
  Block("Pillar", {-5, 1, 0}, {1, 2, 1}, game::ArenaBlock::Shape::Cylinder);
  Block("Hidden", {9, 9, 9}, {1, 1, 1}, game::ArenaBlock::Shape::Box).object().SetActive(false);
  // Three ways of being hidden are covered: an inactive object above, a disabled component here,
  // and next an active child whose parent is inactive.
  game::ArenaBlock& off = Block("Off", {8, 8, 8}, {1, 1, 1}, game::ArenaBlock::Shape::Cone);
  off.SetEnabled(false);
  engine::Object& parent = world.CreateObject("HiddenRoot");
  engine::Object& child = world.CreateObject("Child", &parent.transform());
  child.AddComponent<game::ArenaBlock>();
  child.transform().SetPosition({7, 7, 7});
  parent.SetActive(false);

  CollectDrawItems(world, items, scratch);
  ASSERT_EQ(items.size(), 2u);
  const DrawItem* wall = ItemAt({1, 2, 3});
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->primitive, Primitive::Box);
  // The corner is the centre plus half the size: (1, 2, 3) + (1, 2, 3) = (2, 4, 6).
  ExpectNear(glm::vec3(wall->model * glm::vec4(0.5f, 0.5f, 0.5f, 1.f)), {2, 4, 6}, "the unit box's corner");
  EXPECT_EQ(wall->colour, glm::vec3(0.2f, 0.4f, 0.6f));
  const DrawItem* pillar = ItemAt({-5, 1, 0});
  ASSERT_NE(pillar, nullptr);
  EXPECT_EQ(pillar->primitive, Primitive::Cylinder);

  // The vectors still hold the first result here; a collection that appended would leave four
  // items.
  CollectDrawItems(world, items, scratch);
  EXPECT_EQ(items.size(), 2u) << "collecting again starts afresh";
}

TEST_F(SceneItems, EnemiesAndCratesGetStandInsStandingOnTheGround) {
  struct Case {
    const char* name;
    Primitive primitive;
    float height;  // metres
  };
  const Case cases[] = {
      {"Skeleton", Primitive::Capsule, 1.8f},   {"MagicSkeleton", Primitive::Capsule, 1.9f},
      {"Spider", Primitive::Box, 0.35f},        {"CrateNull", Primitive::Box, 0.8f},
      {"CrateGetBullet", Primitive::Box, 0.8f},
  };
  // A crate is its box and the frame round it; whatever parts it has, they stand on the ground
  // together, the body first.
  std::vector<glm::vec3> colours;
  for (const Case& c : cases) {
    engine::Object& o = world.CreateObject(c.name);
    o.transform().SetPosition({3, 0, 4});
    CollectDrawItems(world, items, scratch);
    ASSERT_FALSE(items.empty()) << c.name;
    EXPECT_EQ(items[0].primitive, c.primitive) << c.name;
    colours.push_back(items[0].colour);
    const SceneBounds drawn = BoundsOf(items, 1e-5f);
    // Builds the middle of the footprint at the lowest height: x and z are halved sums of the
    // bounds, while the lowest y is added whole, outside the halving.
    ExpectNear(0.5f * glm::vec3(drawn.min.x + drawn.max.x, 0.f, drawn.min.z + drawn.max.z) +
                   glm::vec3(0.f, drawn.min.y, 0.f),
               {3, 0, 4}, std::string(c.name) + " feet");
    EXPECT_NEAR(drawn.max.y, c.height, 1e-4f) << c.name << " top";
    // The object must be gone before the next round, which reads the first item and the bounds of
    // all items as belonging to its own object. The step after Destroy lets the world finish the
    // removal.
    world.Destroy(o);
    world.Step(1.f / 60.f);
  }
  std::sort(colours.begin(), colours.end(),
            [](glm::vec3 a, glm::vec3 b) { return a.x + a.y + a.z < b.x + b.y + b.z; });
  EXPECT_EQ(std::adjacent_find(colours.begin(), colours.end()), colours.end())
      << "each kind has its own colour";
}

// The enemy's own position is 0.5 m up, like the point it is parented to, yet the bottom of its
// capsule must be at height 0. The single item also shows that the cover point itself draws
// nothing.
TEST_F(SceneItems, AnEnemyWaitingAtACoverPointStandsBelowIt) {
  engine::Object& cover = world.CreateObject("CoverNode");
  cover.SetTag("Cover");
  cover.transform().SetPosition({2, 0.5f, 2});
  engine::Object& skeleton = world.CreateObject("Skeleton", &cover.transform());
  skeleton.transform().SetPosition({2, 0.5f, 2});
  CollectDrawItems(world, items, scratch);
  ASSERT_EQ(items.size(), 1u);
  ExpectNear(glm::vec3(items[0].model * glm::vec4(0, -0.5f, 0, 1)), {2, 0, 2},
             "feet on the ground under the point");
}

TEST(PropItems, DecorationsArePosedScaledAndAnUnknownKindIsABlockWithOneWarning) {
  game::ArenaLayout layout;
  layout.name = "Test";
  // The repeated unknown kind is deliberate: both must be drawn, but only the first may warn.
  layout.props = {
      {"torch", {4.f, 0.f, 2.f}, 90.f, 2.f},
      {"gargoyle", {0.f, 0.f, 0.f}, 0.f, 1.f},
      {"gargoyle", {1.f, 0.f, 0.f}, 0.f, 1.f},
  };
  std::vector<std::string> warnings;
  // The sink writes into a local vector by reference, so it has to be removed before that vector
  // goes out of scope.
  int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  std::vector<DrawItem> items;
  AppendPropItems(layout, items);
  engine::Log::RemoveSink(sink);

  ASSERT_EQ(items.size(), 4u) << "a torch has a shaft and a flame; each unknown prop one block";
  float top = -1e9f, bottom = 1e9f;
  // Items follow the order of the props, so the first two are the torch's shaft and flame. The
  // ends of each part are found by mapping local heights 0.5 and -0.5 through its matrix.
  for (int i = 0; i < 2; ++i) {
    top = std::max(top, glm::vec3(items[std::size_t(i)].model * glm::vec4(0, 0.5f, 0, 1)).y);
    bottom = std::min(bottom, glm::vec3(items[std::size_t(i)].model * glm::vec4(0, -0.5f, 0, 1)).y);
  }
  EXPECT_NEAR(bottom, 0.f, 1e-4f) << "the torch stands on its point";
  EXPECT_NEAR(top, 2.f * 1.945f, 1e-3f) << "twice its height at scale 2";
  EXPECT_EQ(items[0].glow, 0.f) << "the shaft is lit";
  EXPECT_EQ(items[1].glow, 1.f) << "the flame shines";
  ExpectNear(glm::vec3(items[1].model * glm::vec4(0, 0, 0, 1)), {4.f, 2.f * 1.77f, 2.f},
             "the flame above the shaft");
  ASSERT_EQ(warnings.size(), 1u) << "one warning per kind";
  EXPECT_NE(warnings[0].find("arena Test: decoration kind 'gargoyle' has no look"), std::string::npos)
      << warnings[0];
}

// A headless ImGui frame: the font atlas is built in memory and nothing is rendered.
class PainterFrame : public ::testing::Test {
 protected:
  // The order matters: the context must exist before its settings are touched, the painter's fonts
  // must be added before the atlas is built, and NewFrame needs a built atlas. Asking for the
  // pixels is what builds it; they are not used further. A null IniFilename keeps ImGui from
  // reading or writing a settings file.
  PainterFrame() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280.f, 720.f);
    io.DeltaTime = 1.f / 60.f;
    painter.LoadFonts();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::NewFrame();
  }
  // The frame is ended without being rendered. The painter is a member, so it is destroyed after
  // this body, when the context is already gone.
  ~PainterFrame() override {
    ImGui::EndFrame();
    ImGui::DestroyContext();
  }

  // The bounds of the background vertices drawn in that colour; false when there are none.
  static bool Bounds(glm::vec4 colour, glm::vec2& lo, glm::vec2& hi) {
    // Vertices carry packed 8-bit colours, so the wanted colour is packed too and compared
    // exactly. Tests must therefore give every element they look for a colour of its own.
    ImU32 want = ImGui::ColorConvertFloat4ToU32(ImVec4(colour.r, colour.g, colour.b, colour.a));
    const ImDrawList& list = *ImGui::GetBackgroundDrawList();
    bool found = false;
    lo = glm::vec2(1e9f);
    hi = glm::vec2(-1e9f);
    for (const ImDrawVert& v : list.VtxBuffer) {
      if (v.col != want) continue;
      found = true;
      lo = glm::min(lo, glm::vec2(v.pos.x, v.pos.y));
      hi = glm::max(hi, glm::vec2(v.pos.x, v.pos.y));
    }
    return found;
  }

  InterfacePainter painter;
};

TEST_F(PainterFrame, ImagesAndTextsLandWhereTheModelPlacesThemWithTheWindowsTopLeftOrigin) {
  engine::World world;
  engine::Object& canvasObject = world.CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
  canvasObject.AddComponent<engine::ui::RectTransform>();
  // With anchors and pivot at zero, an element's position is its lower left corner measured from
  // the canvas's lower left corner.
  auto element = [&](std::string_view name, glm::vec2 lowerLeft, glm::vec2 size) -> engine::Object& {
    engine::Object& o = world.CreateObject(name, &canvasObject.transform());
    auto& rt = o.AddComponent<engine::ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.f, 0.f};
    rt.SetAnchoredPosition(lowerLeft);
    rt.sizeDelta = size;
    return o;
  };
  const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
  element("Panel", {10, 20}, {100, 50}).AddComponent<engine::ui::Image>().color = red;
  auto& label = element("Label", {400, 600}, {300, 60}).AddComponent<engine::ui::Text>();
  label.SetText("Level 1");
  label.color = green;
  element("HiddenPanel", {500, 100}, {50, 50}).AddComponent<engine::ui::Image>().color = blue;
  world.Find("HiddenPanel")->SetActive(false);
  // Runs once all elements are in place, and with the size later given to the painter, so the
  // rectangles being painted are those of this window.
  canvas.Layout({1280.f, 720.f});

  painter.PaintInterface(world, {1280.f, 720.f});
  glm::vec2 lo, hi;
  ASSERT_TRUE(Bounds(red, lo, hi)) << "the image is drawn";
  // The panel covers heights 20 to 70 from the bottom, so it runs from 720 - 70 = 650 to 720 - 20
  // = 700 from the top.
  EXPECT_EQ(lo, glm::vec2(10.f, 650.f)) << "20 up from the bottom is 650 down from the top";
  EXPECT_EQ(hi, glm::vec2(110.f, 700.f));
  ASSERT_TRUE(Bounds(green, lo, hi)) << "the text is drawn";
  // The middle is 400 + 300 / 2 = 550. A few pixels of slack are left because the outer edges of
  // the first and last letters need not be symmetrical.
  EXPECT_NEAR((lo.x + hi.x) * 0.5f, 550.f, 3.f) << "centred across its rectangle";
  EXPECT_GE(lo.y, 60.f) << "inside its rectangle, 60..120 from the top";
  EXPECT_LE(hi.y, 120.f);
  EXPECT_FALSE(Bounds(blue, lo, hi)) << "a hidden panel draws nothing";
}

TEST(Banners, StripsSitAtTheirEdgeCentredOrFullWidthAndStackInwards) {
  // The queue is shared by the process, so work left by an earlier test is run off before the
  // simulation starts.
  engine::MainThreadQueue::Drain();
  sdk::ads::AdSimulation sim;
  // Advances in quarter seconds and drains after each tick, so that callbacks queued by one tick
  // have run before the next. A quarter is exact in binary, so 2 seconds is exactly 8 ticks.
  auto run = [&](double seconds) {
    for (double t = 0; t < seconds; t += 0.25) {
      sim.Tick(0.25);
      engine::MainThreadQueue::Drain();
    }
  };
  sim.Primary().Initialize([] {});
  run(2.0);
  auto bottom = sim.Primary().CreateBanner("bottom-unit", sdk::ads::BannerSize::Standard(),
                                           sdk::ads::BannerPosition::Bottom);
  auto top = sim.Primary().CreateBanner("top-unit", sdk::ads::BannerSize::FullWidth(60),
                                        sdk::ads::BannerPosition::Top);
  auto second = sim.Primary().CreateBanner("second-unit", sdk::ads::BannerSize::Standard(),
                                           sdk::ads::BannerPosition::Bottom);
  for (auto* banner : {bottom.get(), top.get(), second.get()}) banner->Load();
  run(5.0);
  ASSERT_EQ(sim.Screen().Banners().size(), 3u);
  std::vector<engine::ui::Rect> rects;
  BannerRects(sim.Screen(), {1280.f, 720.f}, rects);
  ASSERT_EQ(rects.size(), 3u);
  struct Want {
    const char* unit;
    engine::ui::Rect rect;
  };
  // In window pixels from the top left: a standard strip is 320 by 50, so it starts at (1280 -
  // 320) / 2 = 480 and 720 - 50 = 670. The second one at the bottom goes above it, at 670 - 50 =
  // 620.
  const Want want[] = {
      {"bottom-unit", {{480.f, 670.f}, {320.f, 50.f}}},
      {"top-unit", {{0.f, 0.f}, {1280.f, 60.f}}},
      {"second-unit", {{480.f, 620.f}, {320.f, 50.f}}},
  };
  // Rectangles and banners share an index, but which banner comes first is left open, so the
  // expected place is looked up by ad unit.
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const auto& strip = sim.Screen().Banners()[i];
    const Want* w = nullptr;
    for (const Want& candidate : want)
      if (strip.adUnit == candidate.unit) w = &candidate;
    ASSERT_NE(w, nullptr) << strip.adUnit;
    EXPECT_EQ(rects[i].min, w->rect.min) << w->unit;
    EXPECT_EQ(rects[i].size, w->rect.size) << w->unit;
    EXPECT_EQ(BannerAt(rects, rects[i].center()), int(i)) << w->unit;
  }
  EXPECT_EQ(BannerAt(rects, {640.f, 360.f}), -1) << "the middle of the window has no banner";
}

}  // namespace
}  // namespace app::client
