// The client's look without a window: which surface material a piece gets, how a night palette is
// lifted, the sun's frame for the shadow map, and the parts that shape crowns and crates.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "app/client/arena_palette.h"
#include "app/client/block_details.h"
#include "app/client/sun_frame.h"
#include "app/client/surface_materials.h"
#include "game/layout/arena_layout.h"

namespace app::client {
namespace {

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
  EXPECT_NEAR(LitGreyOf(lifted), kLeastLitGrey, 0.005f);
  // Brighter, the same hue.
  EXPECT_NEAR(lifted.ambient.b / lifted.ambient.r, night.ambient.b / night.ambient.r, 1e-4f);
  EXPECT_GT(lifted.ambient.r, night.ambient.r);

  game::ArenaColours day;
  day.sky = {0.91f, 0.651f, 0.416f};
  day.ambient = {0.478f, 0.353f, 0.282f};
  const SceneLook kept = LookOfArena(day);
  EXPECT_GT(LitGreyOf(kept), kLeastLitGrey);
  EXPECT_EQ(kept.ambient, day.ambient);
}

DrawItem BoxAt(glm::vec3 centre, glm::vec3 size) {
  return {Primitive::Box, glm::scale(glm::translate(glm::mat4(1.f), centre), size)};
}

TEST(ClientSunFrame, BoundsRoundOutwardAndTheSunSeesAllOfThem) {
  EXPECT_TRUE(BoundsOf({}).empty);
  const std::vector<DrawItem> items = {BoxAt({0.f, -0.25f, 0.f}, {64.f, 0.5f, 70.f}),
                                       BoxAt({30.f, 3.f, 5.f}, {1.f, 6.f, 1.f}),
                                       BoxAt({900.f, 0.f, 0.f}, {1.f, 1.f, 1.f})};  // stray, far out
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
      const glm::vec3 p{corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                        corner & 4 ? bounds.max.z : bounds.min.z};
      const glm::vec4 clip = sun * glm::vec4(p, 1.f);
      for (int axis = 0; axis < 3; ++axis) {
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
      EXPECT_TRUE(AppendBlockDetail(c.what, Primitive::Cone, pose, c.size, {0.2f, 0.4f, 0.2f}, parts))
          << "a crown is drawn as its layers instead of one cone";
    }
    ASSERT_GE(parts.size(), 2u) << c.what;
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

}  // namespace
}  // namespace app::client
