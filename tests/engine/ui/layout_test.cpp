/*
 * Checks where the canvas puts rectangles on the screen, how big it makes them, and how points
 * convert into a rectangle's own space. A table of anchors, pivots and screens drives one
 * parameterised test; the others cover nesting, scale, rotation and the choice of scale factor.
 * The tests call Layout on the canvas with their own screen sizes and read rectangles after that
 * call, so a changed transform needs another Layout before it is checked. The origin is the
 * bottom-left corner, with y pointing up.
 */
#include <cmath>
#include <string>

#include "ui_scene.h"

namespace uitest {
namespace {

// One row of the table below. The name becomes the end of the test's name, so it has to be unique
// and made of letters, digits or underscores; the other string is the sentence printed when a
// check fails.
struct LayoutCase {
  const char* name;
  const char* what;
  ScaleMode mode;
  float match;
  glm::vec2 screen;
  Placement placement;
  Rect expected;  // on the screen, pixels
};

// Joins the scene fixture to a table row, so each row runs as its own test in a fresh world.
class LayoutTest : public UiScene, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, PlacesTheRectangleWhereAPersonExpectsIt) {
  const LayoutCase& c = GetParam();
  canvas.scaleMode = c.mode;
  // Set for the constant-size rows as well, where it must make no difference: on a 1600 x 1200
  // screen such a panel keeps its 100 x 50 pixels.
  canvas.referenceResolution = {800.f, 600.f};
  canvas.matchWidthOrHeight = c.match;
  Object& panel = Element("Panel", nullptr, c.placement);
  canvas.Layout(c.screen);
  const Rect& r = RectOf(panel).screenRect();
  EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f) << c.what;
  EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f) << c.what;
  EXPECT_NEAR(r.size.x, c.expected.size.x, 1e-3f) << c.what;
  EXPECT_NEAR(r.size.y, c.expected.size.y, 1e-3f) << c.what;
}

constexpr ScaleMode kPixels = ScaleMode::ConstantPixelSize;
constexpr ScaleMode kScaled = ScaleMode::ScaleWithScreenSize;

// A rectangle's size is the span between its anchors plus sizeDelta, and its pivot sits at the
// anchor point plus position. Top-left inset: the anchor is (0, 600), the pivot corner (10, 590),
// and 40 pixels of height put the bottom at 550. Stretch with margins: 800 - 20 = 780 wide, and
// the centre pivot splits the 20 into 10 on either side. Half match: the ratios 2 and 0.5 cancel
// to scale 1, so the canvas centre is (800, 150). Fields left out keep the Placement defaults, a
// centred 100 x 100 square.
INSTANTIATE_TEST_SUITE_P(
    AnchorsPivotsAndScreens, LayoutTest,
    ::testing::Values(
        LayoutCase{"CentreCentrePivot",
                   "centre, centre pivot",
                   kPixels,
                   0,
                   {800, 600},
                   {.sizeDelta = {100, 50}},
                   {{350, 275}, {100, 50}}},
        LayoutCase{"CentreOnBiggerScreen",
                   "centre pivot keeps the middle on a bigger screen at constant pixel size",
                   kPixels,
                   0,
                   {1600, 1200},
                   {.sizeDelta = {100, 50}},
                   {{750, 575}, {100, 50}}},
        LayoutCase{"ScaledWithScreen",
                   "scaled with the screen: twice the screen, twice the size",
                   kScaled,
                   0,
                   {1600, 1200},
                   {.sizeDelta = {100, 50}},
                   {{700, 550}, {200, 100}}},
        LayoutCase{"StretchWithMargins",
                   "stretch with 10-pixel margins",
                   kPixels,
                   0,
                   {800, 600},
                   {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, -20}},
                   {{10, 10}, {780, 580}}},
        LayoutCase{"StretchFollowsScreen",
                   "stretch follows the screen",
                   kPixels,
                   0,
                   {1024, 768},
                   {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, -20}},
                   {{10, 10}, {1004, 748}}},
        LayoutCase{"TopLeftInset",
                   "top-left corner, inset",
                   kPixels,
                   0,
                   {800, 600},
                   {.anchorMin = {0, 1},
                    .anchorMax = {0, 1},
                    .pivot = {0, 1},
                    .position = {10, -10},
                    .sizeDelta = {100, 40}},
                   {{10, 550}, {100, 40}}},
        LayoutCase{"TopLeftOnWideScreen",
                   "top-left corner stays there on a wide screen",
                   kPixels,
                   0,
                   {1280, 720},
                   {.anchorMin = {0, 1},
                    .anchorMax = {0, 1},
                    .pivot = {0, 1},
                    .position = {10, -10},
                    .sizeDelta = {100, 40}},
                   {{10, 670}, {100, 40}}},
        LayoutCase{"BottomRight",
                   "bottom-right corner",
                   kPixels,
                   0,
                   {800, 600},
                   {.anchorMin = {1, 0},
                    .anchorMax = {1, 0},
                    .pivot = {1, 0},
                    .position = {-5, 5},
                    .sizeDelta = {50, 50}},
                   {{745, 5}, {50, 50}}},
        LayoutCase{"TopBar",
                   "top bar stretched across",
                   kPixels,
                   0,
                   {1280, 720},
                   {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 60}},
                   {{0, 660}, {1280, 60}}},
        LayoutCase{"MatchHeight",
                   "matching the height ignores a wider screen",
                   kScaled,
                   1,
                   {1600, 600},
                   {},
                   {{750, 250}, {100, 100}}},
        LayoutCase{"HalfMatch",
                   "half-way match of a screen twice as wide and half as high is scale 1",
                   kScaled,
                   0.5f,
                   {1600, 300},
                   {},
                   {{750, 100}, {100, 100}}},
        LayoutCase{"CornerPivot",
                   "corner pivot: the anchored position moves the corner",
                   kPixels,
                   0,
                   {800, 600},
                   {.pivot = {0, 0}, .position = {20, 30}},
                   {{420, 330}, {100, 100}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST_F(UiScene, ChildrenAreLaidOutInTheirParentsRectangleWithItsScaleAndRotation) {
  Object& parent = Element("Parent", nullptr, Placement{.position = {100, 0}, .sizeDelta = {200, 100}});
  Object& child =
      Element("Child", &parent,
              Placement{.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .sizeDelta = {20, 10}});
  canvas.Layout({800, 600});
  // The parent spans x 400..600, y 250..350; the child hugs its top-right corner.
  Rect r = RectOf(child).screenRect();
  EXPECT_NEAR(r.min.x, 580.f, 1e-3f);
  EXPECT_NEAR(r.min.y, 340.f, 1e-3f);

  // Scaling by 2 takes the parent to x 300..700, y 200..400. The child grows to 40 x 20 and keeps
  // its corner, so its minimum is (700 - 40, 400 - 20).
  parent.transform().SetLocalScale({2.f, 2.f, 1.f});  // about the parent's pivot at (500, 300)
  canvas.Layout({800, 600});
  r = RectOf(child).screenRect();
  EXPECT_NEAR(r.min.x, 660.f, 1e-3f);
  EXPECT_NEAR(r.min.y, 380.f, 1e-3f);
  EXPECT_NEAR(r.size.x, 40.f, 1e-3f);

  // The scale is put back first so that the turn is measured alone. The 200 x 100 parent then
  // stands on end around (500, 300), and its screen rectangle becomes 100 wide from x = 450 and
  // 200 high.
  parent.transform().SetLocalScale({1.f, 1.f, 1.f});
  parent.transform().SetLocalEulerAngles({0.f, 0.f, 90.f});  // a quarter turn anticlockwise
  canvas.Layout({800, 600});
  r = RectOf(parent).screenRect();
  EXPECT_NEAR(r.min.x, 450.f, 1e-3f);
  EXPECT_NEAR(r.size.x, 100.f, 1e-3f);
  EXPECT_NEAR(r.size.y, 200.f, 1e-3f);
}

TEST_F(UiScene, ScreenPointsConvertToTheRectanglesOwnSpace) {
  Object& box = Element("Box", nullptr, Placement{.sizeDelta = {200, 100}});
  RectTransform& rt = RectOf(box);
  glm::vec2 local;
  EXPECT_FALSE(rt.ScreenToLocal({400, 300}, local)) << "not laid out yet";

  canvas.Layout({800, 600});
  // Local points are measured from the pivot, here the centre at (400, 300). The last case lies
  // far outside the box, whose local range is -100..100 by -50..50, and converts all the same.
  struct Case {
    glm::vec2 screen;
    glm::vec2 local;
  } cases[] = {
      {{400, 300}, {0, 0}}, {{500, 350}, {100, 50}}, {{300, 250}, {-100, -50}}, {{0, 0}, {-400, -300}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, c.screen, local));
    EXPECT_NEAR(local.x, c.local.x, 1e-3f);
    EXPECT_NEAR(local.y, c.local.y, 1e-3f);
  }

  box.transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
  box.transform().SetLocalScale({2.f, 2.f, 1.f});
  canvas.Layout({800, 600});
  ASSERT_TRUE(rt.ScreenToLocal({400, 500}, local));  // 200 px up is 100 units along the turned x axis
  EXPECT_NEAR(local.x, 100.f, 1e-3f);
  EXPECT_NEAR(local.y, 0.f, 1e-3f);
  glm::vec2 back = rt.LocalToScreen(local);
  EXPECT_NEAR(back.y, 500.f, 1e-3f);

  // With x scaled to 0 there is no way to divide the scale back out, so the conversion reports
  // failure.
  box.transform().SetLocalScale({0.f, 1.f, 1.f});
  canvas.Layout({800, 600});
  EXPECT_FALSE(rt.ScreenToLocal({400, 300}, local)) << "a rectangle flattened to nothing has no inside";
}

TEST_F(UiScene, ScaleWithScreenSizeBlendsWidthAndHeightInLogSpace) {
  canvas.scaleMode = ScaleMode::ScaleWithScreenSize;
  canvas.referenceResolution = {800, 600};
  // The blend averages the logarithms of the two ratios. For 1600 x 600 they are 2 and 1, so
  // halfway gives the square root of 2, about 1.414, where a plain average would give 1.5.
  struct Case {
    float match;
    glm::vec2 screen;
    float scale;
  } cases[] = {
      {0, {1600, 600}, 2}, {1, {1600, 600}, 1}, {0.5f, {1600, 600}, std::sqrt(2.f)}, {0, {400, 300}, 0.5f}};
  for (const Case& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactorFor(c.screen), c.scale, 1e-4f) << c.match;
  }
  canvas.referenceResolution = {0, 600};
  EXPECT_EQ(canvas.ScaleFactorFor({1600, 600}), 1.f) << "a bad reference resolution falls back to scale 1";
}

// Expand keeps the whole 960 x 640 design on screen: the canvas is the design widened to r x 640 on
// screens wider than 3:2 and heightened to 960 / r on narrower ones.
TEST_F(UiScene, ExpandKeepsAllOfTheReferenceOnScreen) {
  canvas.scaleMode = ScaleMode::ScaleWithScreenSize;
  canvas.screenMatchMode = ScreenMatchMode::Expand;
  canvas.referenceResolution = {960, 640};
  // Expand takes the smaller of the two ratios. For 2400 x 1080 they are 2.5 and 1.6875, so the
  // height decides, and the canvas is 2400 / 1.6875 = 1422.22 wide. For 1024 x 768 the width
  // decides with 1.0667, leaving 720 units of height.
  struct Case {
    glm::vec2 screen;
    float scale;
    glm::vec2 canvasSize;
  } cases[] = {
      {{2400, 1080}, 1.6875f, {1422.22f, 640}},
      {{1024, 768}, 1.0666667f, {960, 720}},
      {{800, 480}, 0.75f, {1066.67f, 640}},
      {{640, 360}, 0.5625f, {1137.78f, 640}},
      {{2560, 1440}, 2.25f, {1137.78f, 640}},
      {{2560, 1080}, 1.6875f, {1517.04f, 640}},
      {{960, 640}, 1.f, {960, 640}},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(canvas.ScaleFactorFor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    canvas.Layout(c.screen);
    EXPECT_NEAR(canvas.rect().size.x, c.canvasSize.x, 0.01f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(canvas.rect().size.y, c.canvasSize.y, 0.01f) << c.screen.x << "x" << c.screen.y;
    // Neither side may fall below the design size; the small slack is for rounding.
    EXPECT_GE(canvas.rect().size.x, 960.f - 1e-3f);
    EXPECT_GE(canvas.rect().size.y, 640.f - 1e-3f);
  }
  // Shrink takes the larger ratio, 2560 / 960 = 2.6667, rather than 1080 / 640 = 1.6875.
  canvas.screenMatchMode = ScreenMatchMode::Shrink;
  EXPECT_NEAR(canvas.ScaleFactorFor({2560, 1080}), 2.6666667f, 1e-4f) << "shrink covers the screen instead";
}

}  // namespace
}  // namespace uitest
