// The client's look without a window: which surface material a piece gets, how a night palette is
// lifted, the sun's frame for the shadow map, the parts that shape crowns and crates, and the
// world-space stream a pass draws.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/client/arena_palette.h"
#include "app/client/block_details.h"
#include "app/client/scene_batch.h"
#include "app/client/sun_frame.h"
#include "app/client/surface_materials.h"
#include "game/layout/arena_layout.h"

namespace app::client {
namespace {

// The two grey rows show why the colour cannot decide alone: river-bed and steel share one colour
// and have to come out as Stone and Metal.
TEST(ClientSurfaces, NameFirstThenColour) {
  const glm::vec3 green{0.25f, 0.37f, 0.21f}, grey{0.54f, 0.54f, 0.56f}, brown{0.35f, 0.25f, 0.16f};
  struct Case {
    std::string_view name;
    glm::vec3 colour;
    Surface expected;
  } cases[] = {
      {"hedge-0", green, Surface::Foliage},
      {"tree-south-0-crown", green, Surface::Foliage},  // the crown, not the trunk
      {"tree-south-0", brown, Surface::Wood},
      {"river", {0.18f, 0.35f, 0.43f}, Surface::Water},
      {"river-bed", grey, Surface::Stone},                      // not water
      {"grave-se-100", {0.31f, 0.37f, 0.27f}, Surface::Stone},  // mossy, yet a stone
      {"door-3", brown, Surface::Wood},
      {"bank-south", {0.37f, 0.48f, 0.29f}, Surface::Grass},
      {"floor", {0.85f, 0.77f, 0.6f}, Surface::Sand},
      {"plaza", {0.81f, 0.78f, 0.72f}, Surface::Stone},  // pale paving is not bone
      {"kiosk-0", {0.6f, 0.29f, 0.23f}, Surface::Wood},
      {"chapel", {0.42f, 0.39f, 0.44f}, Surface::Stone},
      {"bone", {0.82f, 0.78f, 0.66f}, Surface::Bone},
      {"steel", grey, Surface::Metal},
  };
  for (const Case& c : cases) EXPECT_EQ(SurfaceOf(c.name, c.colour), c.expected) << c.name;
}

TEST(ClientPalette, NightIsLiftedUntilReadableAndDayKeepsItsColours) {
  game::ArenaColours night;
  night.sky = {0.165f, 0.141f, 0.251f};
  night.ambient = {0.227f, 0.22f, 0.314f};
  const SceneLook lifted = LookOfArena(night);
  // Near, not merely above: the lift has to stop at the threshold. Raising the channels by one
  // factor keeps the ratio of blue to red, here 0.314 / 0.227 = 1.38, the same before and after.
  EXPECT_NEAR(LitGreyOf(lifted), kLeastLitGrey, 0.005f);
  // Brighter, the same hue.
  EXPECT_NEAR(lifted.ambient.b / lifted.ambient.r, night.ambient.b / night.ambient.r, 1e-4f);
  EXPECT_GT(lifted.ambient.r, night.ambient.r);

  game::ArenaColours day;
  day.sky = {0.91f, 0.651f, 0.416f};
  day.ambient = {0.478f, 0.353f, 0.282f};
  const SceneLook kept = LookOfArena(day);
  EXPECT_GT(LitGreyOf(kept), kLeastLitGrey);
  // Compared exactly, since a palette already above the threshold must keep its ambient as given.
  EXPECT_EQ(kept.ambient, day.ambient);
}

// The matrix scales first and moves afterwards, so size is the full extent around centre: a centre
// at y = -0.25 with height 0.5 spans -0.5 to 0.
DrawItem BoxAt(glm::vec3 centre, glm::vec3 size) {
  return {Primitive::Box, glm::scale(glm::translate(glm::mat4(1.f), centre), size)};
}

TEST(ClientSunFrame, BoundsRoundOutwardAndTheSunSeesAllOfThem) {
  EXPECT_TRUE(BoundsOf({}).empty);
  const std::vector<DrawItem> items = {BoxAt({0.f, -0.25f, 0.f}, {64.f, 0.5f, 70.f}),
                                       BoxAt({30.f, 3.f, 5.f}, {1.f, 6.f, 1.f}),
                                       BoxAt({900.f, 0.f, 0.f}, {1.f, 1.f, 1.f})};  // stray, far out
  // Steps of 8 and a limit of 160: z from -35 to 35 grows to -40 to 40, y from -0.5 to 6 becomes
  // -8 to 8, and x = -32 already lies on a step. The stray box ends at x = 900.5 and is cut to
  // 160, so it cannot stretch the bounds without end.
  const SceneBounds bounds = BoundsOf(items, 8.f, 160.f);
  ASSERT_FALSE(bounds.empty);
  EXPECT_EQ(bounds.min, glm::vec3(-32.f, -8.f, -40.f));
  EXPECT_EQ(bounds.max, glm::vec3(160.f, 8.f, 40.f));  // clamped
  // A sun low in the west, a high one, and one straight overhead (another up for its view).
  for (glm::vec3 towards :
       {glm::vec3(-1.f, 0.3f, 0.f), glm::vec3(0.55f, 0.75f, 0.2f), glm::vec3(0.f, 1.f, 0.f)}) {
    float span = 0.f;
    const glm::mat4 sun = SunViewProjection(bounds, towards, span);
    EXPECT_GT(span, 0.f);
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of corner pick the end of x, y and z: corner 5, binary 101, is max x, min
      // y, max z.
      const glm::vec3 p{corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                        corner & 4 ? bounds.max.z : bounds.min.z};
      const glm::vec4 clip = sun * glm::vec4(p, 1.f);
      for (int axis = 0; axis < 3; ++axis) {
        // In view means -1 to 1 on each axis after the division by w; the extra 0.0001 allows for
        // rounding.
        EXPECT_LE(std::abs(clip[axis] / clip.w), 1.0001f) << "corner " << corner << " axis " << axis;
      }
    }
  }
}

// What is drawn stays inside the piece that stops bullets, so a crown or a crate looks as big as it is.
TEST(ClientBlockDetails, CrownsAndCratesStayInsideTheirPieces) {
  const glm::vec3 at{6.f, 4.75f, -36.f};
  const glm::mat4 pose = glm::translate(glm::mat4(1.f), at);
  struct Case {
    const char* what;
    glm::vec3 size;
    bool crate;
  } cases[] = {{"tree-south-1-crown", {3.6f, 3.5f, 3.6f}, false}, {"crate", {0.8f, 0.8f, 0.8f}, true}};
  for (const Case& c : cases) {
    std::vector<DrawItem> parts;
    if (c.crate) {
      AppendCrate(pose, c.size, {0.4f, 0.25f, 0.1f}, true, parts);
    } else {
      // True means that the parts take the place of the piece; the wall further down gets false
      // and an untouched list.
      EXPECT_TRUE(AppendBlockDetail(c.what, Primitive::Cone, pose, c.size, {0.2f, 0.4f, 0.2f}, parts))
          << "a crown is drawn as its layers instead of one cone";
    }
    ASSERT_GE(parts.size(), 2u) << c.what;
    // Rounding outward in steps of 0.001 can add that much on a side, which the 0.002 below allows
    // for. The crown is 3.6 wide round x = 6, so its parts must lie between 4.2 and 7.8.
    const SceneBounds drawn = BoundsOf(parts, 0.001f);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(drawn.min[axis], at[axis] - c.size[axis] * 0.5f - 0.002f) << c.what << " axis " << axis;
      EXPECT_LE(drawn.max[axis], at[axis] + c.size[axis] * 0.5f + 0.002f) << c.what << " axis " << axis;
    }
  }
  std::vector<DrawItem> none;
  EXPECT_FALSE(
      AppendBlockDetail("wall-south", Primitive::Box, pose, {66.f, 4.f, 1.f}, glm::vec3(0.4f), none));
  EXPECT_TRUE(none.empty()) << "a plain wall gets nothing more";
}

TEST(ClientSceneBatch, AnItemIsPlacedInTheWorldWithItsNormalsAndHeight) {
  // A wall 4 m long, 3 m high and 0.5 m thick, turned a quarter round the vertical at (10, 0, -5).
  const glm::mat4 pose = glm::translate(glm::mat4(1.f), {10.f, 1.5f, -5.f}) *
                         glm::mat4_cast(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  DrawItem wall{Primitive::Box,     glm::scale(pose, {4.f, 3.f, 0.5f}),
                {0.5f, 0.4f, 0.3f}, 0.f,
                Surface::Stone,     {1.f, 0.f, 0.f, 0.7f}};
  SceneBatch batch;
  batch.Build({wall}, glm::vec3(0.f));
  ASSERT_FALSE(batch.vertices().empty());
  // The checks on each vertex would also pass if a whole face were absent, so these record that
  // the top and a long side were really met.
  bool sawTop = false, sawSide = false;
  for (const SceneVertex& v : batch.vertices()) {
    // Turned, its length runs along z and its thickness along x.
    EXPECT_NEAR(std::abs(v.position.x - 10.f), 0.25f, 1e-4f);
    // Half the 4 m length either way puts each vertex at z = -7 or -3; half the thickness puts it
    // at x = 9.75 or 10.25.
    EXPECT_NEAR(std::abs(v.position.z + 5.f), 2.f, 1e-4f);
    EXPECT_NEAR(v.aboveBase, v.position.y, 1e-4f) << "the wall stands on y = 0";
    EXPECT_EQ(v.colourAndGlow, glm::vec4(0.5f, 0.4f, 0.3f, 0.f));
    EXPECT_EQ(v.rim, wall.rim);
    const glm::vec3 n = glm::normalize(v.normal);
    sawTop |= n.y > 0.999f && v.position.y > 2.999f;
    // A long side faces along x, in spite of the uneven scale.
    sawSide |= std::abs(n.x) > 0.999f && std::abs(std::abs(v.position.x - 10.f) - 0.25f) < 1e-4f;
  }
  EXPECT_TRUE(sawTop);
  EXPECT_TRUE(sawSide);
}

TEST(ClientSceneBatch, EachMaterialIsOneRunInTheOrderOfTheMaterials) {
  auto box = [](float x, Surface surface) {
    DrawItem item = BoxAt({x, 0.5f, 0.f}, glm::vec3(1.f));
    item.surface = surface;
    return item;
  };
  SceneBatch batch;
  // The wooden boxes are given apart, with Stone between them and Plain last, so the batch has to
  // regroup the items and cannot keep their order.
  batch.Build({box(0, Surface::Wood), box(2, Surface::Stone), box(4, Surface::Wood), box(6, Surface::Plain)},
              glm::vec3(0.f));
  const std::size_t perBox = 36;  // twelve triangles
  struct Case {
    Surface surface;
    std::size_t first, count;
  } cases[] = {{Surface::Plain, 0, perBox},
               {Surface::Stone, perBox, perBox},
               {Surface::Wood, 2 * perBox, 2 * perBox},
               {Surface::Bone, 4 * perBox, 0},
               {Surface::Water, 4 * perBox, 0}};
  // Ranges count indices: Plain takes 0 to 35, Stone 36 to 71 and the two Wood boxes 72 to 143.
  // Bone and Water have no items, so their runs are empty and start at the end, 144.
  for (const Case& c : cases) {
    EXPECT_EQ(batch.range(c.surface).first, c.first) << int(c.surface);
    EXPECT_EQ(batch.range(c.surface).count, c.count) << int(c.surface);
  }
  ASSERT_EQ(batch.indices().size(), 4 * perBox);
  for (unsigned index : batch.indices()) EXPECT_LT(index, batch.vertices().size());
  // The wood run holds both wooden boxes, nothing of the others.
  const SceneBatch::Range wood = batch.range(Surface::Wood);
  for (std::size_t i = wood.first; i < wood.first + wood.count; ++i) {
    // A range points into the indices and those point into the vertices, hence two lookups. The
    // Stone box covers x from 1.5 to 2.5 and the Plain one 5.5 to 6.5, so neither would pass the
    // check.
    const float x = batch.vertices()[batch.indices()[i]].position.x;
    EXPECT_TRUE(std::abs(x) <= 0.5f || std::abs(x - 4.f) <= 0.5f) << x;
  }
}

TEST(ClientSceneBatch, UnseenItemsAreLeftOutAndFarRoundOnesAreCoarse) {
  // The eye is at the origin looking along -z, which puts the box at z = -10 in view and the one
  // at z = 10 behind.
  const glm::mat4 view = glm::lookAt(glm::vec3(0.f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  const glm::mat4 viewProjection = glm::perspective(glm::radians(60.f), 16.f / 9.f, 0.1f, 200.f) * view;
  DrawItem ahead = BoxAt({0.f, 0.f, -10.f}, glm::vec3(1.f));
  DrawItem behind = BoxAt({0.f, 0.f, 10.f}, glm::vec3(1.f));
  SceneBatch batch;
  batch.Build({ahead, behind}, glm::vec3(0.f), &viewProjection);
  EXPECT_EQ(batch.indices().size(), 36u) << "only the box ahead";
  // Without a matrix no item is dropped for being out of view. Build also starts afresh: adding to
  // the earlier 36 indices would give 108, not 72.
  batch.Build({ahead, behind}, glm::vec3(0.f));
  EXPECT_EQ(batch.indices().size(), 72u) << "the sun's passes see both";

  DrawItem pillar{Primitive::Cylinder,
                  glm::scale(glm::translate(glm::mat4(1.f), {0.f, 0.f, -5.f}), glm::vec3(1.f))};
  batch.Build({pillar}, glm::vec3(0.f));
  // Kept now, because the next Build replaces the indices.
  const std::size_t near = batch.indices().size();
  pillar.model = glm::scale(glm::translate(glm::mat4(1.f), {0.f, 0.f, -60.f}), glm::vec3(1.f));
  // The pillar has the same size but is 60 from the eye instead of 5. No view matrix is given, so
  // fewer indices mean a coarser shape and not a hidden one.
  batch.Build({pillar}, glm::vec3(0.f));
  EXPECT_LT(batch.indices().size(), near);
}

}  // namespace
}  // namespace app::client
