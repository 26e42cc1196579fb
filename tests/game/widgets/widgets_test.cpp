// Screen fitting and the small interface widgets: the sizes they choose for given displays, canvases
// and cut-outs, the arc slider's dragging, and the two spinners.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gradient.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/widgets/arc_slider.h"
#include "game/widgets/bg_resize.h"
#include "game/widgets/gradient_ani.h"
#include "game/widgets/notch_panel.h"
#include "game/widgets/rotate.h"
#include "game/widgets/set_screen.h"
#include "sdk/notch/notch_screen_helper.h"

namespace game {
namespace {

using engine::Object;
using engine::ui::RectTransform;

// Shared base of the tests here: a world with one canvas object, a driver whose event system takes
// simulated screen sizes and pointer input, and a log capture for counting warnings. The tests
// build their elements under the canvas, step the world by hand and read the results off the
// components.
class WidgetsTest : public ::testing::Test {
 protected:
  // The display settings and the notch override are static, not part of the fixture, so without
  // this reset a case's values would carry over into the next test.
  void TearDown() override {
    engine::Screen::Reset();
    sdk::notch::NotchScreenHelper::SetHasNotch(std::nullopt);
  }

  // A null parent places the element directly under the canvas. The world owns the object, so the
  // reference is good only until it is destroyed.
  Object& Element(std::string_view name, Object* parent, glm::vec2 position, glm::vec2 size) {
    Object& o = world.CreateObject(name, parent ? &parent->transform() : &canvasObject.transform());
    auto& rect = o.AddComponent<RectTransform>();
    rect.SetAnchoredPosition(position);
    rect.sizeDelta = size;
    return o;
  }
  static RectTransform& RectOf(Object& o) { return *o.GetComponent<RectTransform>(); }

  // The world has to stay the first member: the canvas object, the canvas and the driver are
  // initialised from it in declaration order, and are torn down before it.
  engine::World world;
  Object& canvasObject = world.CreateObject("Canvas");
  engine::ui::Canvas& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
  engine::ui::UiDriver driver{world};
  engine::LogCapture log;
};

// One display with the requests expected from it. The resumed request keeps the first one's
// height, so only its width is listed; that width is not read when no request is expected.
struct ScreenCase {
  glm::ivec2 display;
  std::optional<glm::ivec2> firstRequest;  // none: the display is not wider than the design
  int widthAfterResume;
};

// A wide display gets height 640 and a 4:3 one 720, with the width following the ratio: 2400 /
// 1080 * 640 = 1422.2 and 1024 / 768 * 720 = 960. The request made at start is one pixel wider
// than the truncated width (1423, 961), while the one made on resuming is exactly that width
// (1422, 960).
TEST_F(WidgetsTest, SetScreenChoosesTheDesignSizeOfTheDisplaysRatioAndRevealsItsPanelHalfASecondLater) {
  const ScreenCase cases[] = {
      {{2400, 1080}, glm::ivec2{1423, 640}, 1422},
      {{1024, 768}, glm::ivec2{961, 720}, 960},
      {{960, 640}, std::nullopt, 0},  // exactly the design ratio and width
      {{800, 480}, std::nullopt, 0},
      {{0, 0}, std::nullopt, 0},  // nothing reported: a warning, no division by zero
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.display.x << " x " << c.display.y);
    // Each case gets its own world, so its SetScreen starts afresh after the display has been set.
    engine::World screenWorld;
    engine::Screen::SetDisplay(c.display, c.display);
    Object& panel = screenWorld.CreateObject("Panel");
    auto& fit = screenWorld.CreateObject("SetScreen").AddComponent<SetScreen>();
    fit.Panel = panel.ref();
    screenWorld.Step(1.f / 60.f);
    EXPECT_FALSE(panel.activeSelf());
    const auto request = engine::Screen::TakeResolutionRequest();
    // Has to be an assertion that stops the test, because the lines below dereference the expected
    // size whenever a request exists.
    ASSERT_EQ(request.has_value(), c.firstRequest.has_value());
    if (request) {
      EXPECT_EQ(request->size, *c.firstRequest);
      EXPECT_TRUE(request->fullScreen);
    }
    // Slightly longer than the half-second wait, so frame rounding cannot leave the panel hidden.
    screenWorld.RunFor(0.6);
    EXPECT_TRUE(panel.activeSelf());
    // Pausing and resuming makes the component ask for a resolution a second time.
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    const auto again = engine::Screen::TakeResolutionRequest();
    ASSERT_EQ(again.has_value(), c.firstRequest.has_value());
    if (again) {
      EXPECT_EQ(again->size, glm::ivec2(c.widthAfterResume, c.firstRequest->y));
    }
    engine::Screen::Reset();
  }
  // The 0 x 0 case is paused and resumed as well, yet the warning is expected just once.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SetScreen: the display reports 0 x 0 pixels"), 1);
}

// The image is scaled until neither side falls short of the canvas. At full width the 2000 x 500
// image would be only 1600 / 4 = 400 tall, less than 900, so the height decides instead: 900 * 4 =
// 3600 wide.
TEST_F(WidgetsTest, BGResizeCoversTheCanvasKeepingTheImagesShape) {
  struct Case {
    glm::vec2 image;
    glm::vec2 expected;
  };
  const Case cases[] = {
      {{512, 512}, {1600, 1600}},  // square on 16:9: as wide as the canvas, as tall as that
      {{2000, 500}, {3600, 900}},  // wider than the canvas: as tall, overflowing sideways
      {{1600, 900}, {1600, 900}},  // the same shape: the canvas's size
  };
  driver.events().screenSize = {1600.f, 900.f};
  canvasObject.AddComponent<RectTransform>();
  for (const Case& c : cases) {
    Object& bg = Element("Background", nullptr, {0, 0}, {10, 10});
    bg.AddComponent<engine::ui::Image>().spriteSize = c.image;
    auto& resize = bg.AddComponent<BGResize>();
    resize.canvas = canvasObject.GetComponent<RectTransform>();
    // Layout comes before Resize so that the canvas rect already has the 1600 x 900 of the screen
    // when it is measured.
    driver.events().LayoutAll();
    resize.Resize();
    EXPECT_EQ(RectOf(bg).sizeDelta, c.expected) << c.image.x << " x " << c.image.y;
    world.Destroy(bg);
  }

  Object& empty = Element("Empty", nullptr, {0, 0}, {10, 10});
  empty.AddComponent<engine::ui::Image>();  // no sprite size known
  auto& resize = empty.AddComponent<BGResize>();
  resize.canvas = canvasObject.GetComponent<RectTransform>();
  resize.Resize();
  // Without a sprite size there is no shape to keep, so the element stays as it was and a warning
  // names it.
  EXPECT_EQ(RectOf(empty).sizeDelta, glm::vec2(10, 10));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "BGResize on 'Empty'"), 1);
}

// The inset is 44 pixels divided by the screen's length along the cut-out's axis, cut to two
// decimals: 44 / 2340 = 0.0188 becomes 0.01, so the portrait top anchor is 0.99 and not 0.98.
// Landscape left moves the left edge, landscape right the right edge, and upside-down portrait is
// not fitted.
TEST_F(WidgetsTest, NotchPanelPullsInTheEdgeOnTheCutOutsSideTruncatedToTwoDecimals) {
  struct Case {
    engine::ScreenOrientation orientation;
    glm::ivec2 screen;
    glm::vec2 anchorMin, anchorMax;
  };
  const Case cases[] = {
      {engine::ScreenOrientation::Portrait, {1080, 2340}, {0, 0}, {1, 0.99f}},  // 44 / 2340 = 0.0188
      {engine::ScreenOrientation::LandscapeLeft, {2340, 1080}, {0.01f, 0}, {1, 1}},
      {engine::ScreenOrientation::LandscapeRight, {1100, 400}, {0, 0}, {0.96f, 1}},  // 44 / 1100 = 0.04
      {engine::ScreenOrientation::PortraitUpsideDown, {1080, 2340}, {0, 0}, {1, 1}},
  };
  sdk::notch::NotchScreenHelper::SetHasNotch(true);
  for (const Case& c : cases) {
    engine::Screen::SetDisplay(c.screen, c.screen);
    engine::Screen::SetOrientation(c.orientation);
    Object& panel = Element("Panel", nullptr, {5, 5}, {20, 20});
    RectOf(panel).Stretch();
    // A non-zero size delta makes fitting visible: a fitted panel has it cleared to zero, an
    // unfitted one keeps 20 x 20.
    RectOf(panel).sizeDelta = {20, 20};
    panel.AddComponent<NotchPanel>();
    world.Step(1.f / 60.f);
    const bool fitted = c.orientation != engine::ScreenOrientation::PortraitUpsideDown;
    EXPECT_NEAR(RectOf(panel).anchorMin.x, c.anchorMin.x, 1e-6);
    EXPECT_NEAR(RectOf(panel).anchorMax.x, c.anchorMax.x, 1e-6);
    EXPECT_NEAR(RectOf(panel).anchorMax.y, c.anchorMax.y, 1e-6);
    EXPECT_EQ(RectOf(panel).sizeDelta, fitted ? glm::vec2(0) : glm::vec2(20, 20));
    world.Destroy(panel);
    world.Step(1.f / 60.f);
  }

  // Turning the device fits again; without a cut-out nothing changes.
  engine::Screen::SetDisplay({1080, 2340}, {1080, 2340});
  engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
  Object& panel = Element("Turning", nullptr, {0, 0}, {20, 20});
  RectOf(panel).Stretch();
  panel.AddComponent<NotchPanel>();
  world.Step(1.f / 60.f);
  engine::Screen::SetDisplay({2340, 1080}, {2340, 1080});
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  world.Step(1.f / 60.f);
  EXPECT_NEAR(RectOf(panel).anchorMin.x, 0.01f, 1e-6);
  // The landscape fit writes only the left anchor, so the 0.99 set while upright remains.
  EXPECT_NEAR(RectOf(panel).anchorMax.y, 0.99f, 1e-6) << "anchors of an earlier orientation stay";

  // The display is still in landscape left, an orientation that would be fitted, so the unchanged
  // size is due to the missing cut-out alone.
  sdk::notch::NotchScreenHelper::SetHasNotch(false);
  Object& plain = Element("Plain", nullptr, {0, 0}, {20, 20});
  plain.AddComponent<NotchPanel>();
  world.Step(1.f / 60.f);
  EXPECT_EQ(RectOf(plain).sizeDelta, glm::vec2(20, 20));
}

// Adds a dial, a slider inside it, and a handle and value label inside the slider, all centred on
// an 800 x 600 screen. Angles start at the left and rise over the top: a handle at angle a sits at
// (-100 cos a, 100 sin a), and it travels from 30 to 150 degrees.
class ArcSliderTest : public WidgetsTest {
 protected:
  void SetUp() override {
    driver.events().screenSize = {800.f, 600.f};
    Object& dial = Element("Dial", nullptr, {0, 0}, {400, 400});
    dialImage = &dial.AddComponent<engine::ui::Image>();
    Object& sliderObject = Element("Slider", &dial, {0, 0}, {300, 300});
    sliderObject.AddComponent<engine::ui::Image>();
    Object& handle = Element("Handle", &sliderObject, {-86.60254f, 50.f}, {20, 20});  // 100 at 30 degrees
    auto& handleImage = handle.AddComponent<engine::ui::Image>();
    Object& label = Element("Value", &sliderObject, {0, -120}, {60, 20});
    // The label must not catch the pointer meant for the slider beneath it.
    label.AddComponent<engine::ui::Text>().raycastTarget = false;
    slider = &sliderObject.AddComponent<ArcSlider>();
    // Only the handle is assigned. The dial's image above the slider and the text below it are not
    // passed in, although the slider changes both.
    slider->handleButton = handleImage;
    handleRect = &RectOf(handle);
    text = label.GetComponent<engine::ui::Text>();
    world.Step(1.f / 60.f);  // the first frame: radius 100, dead zone 90
  }

  // Holds the pointer at `offset` from the slider's centre (screen pixels, +y up) for `frames`.
  void Hold(glm::vec2 offset, int frames) {
    // The slider's centre is the middle of the screen. The pointer is never released here, so
    // later world steps go on dragging until a PointerUp.
    const glm::vec2 at = glm::vec2(400.f, 300.f) + offset;
    driver.events().PointerMove(at);
    driver.events().PointerDown(at);
    for (int i = 0; i < frames; ++i) world.Step(1.f / 60.f);
  }

  ArcSlider* slider = nullptr;
  RectTransform* handleRect = nullptr;
  engine::ui::Image* dialImage = nullptr;
  engine::ui::Text* text = nullptr;
};

// Each frame halves the gap to the pointer: from 30 towards 90 gives 60, then 75. The value is the
// share of the 120-degree travel, (75 - 30) / 120 = 0.375, which is shown as text, used as the
// dial's blue and subtracted from one for its green.
TEST_F(ArcSliderTest, TheHandleGoesHalfWayToThePointersAngleEachFrameWithinItsTwoAngles) {
  Hold({0.f, 130.f}, 1);  // straight up: 90 degrees
  EXPECT_FLOAT_EQ(slider->currentAngle(), 60.f);
  world.Step(1.f / 60.f);
  EXPECT_FLOAT_EQ(slider->currentAngle(), 75.f);
  EXPECT_NEAR(handleRect->anchoredPosition3D.x, -100.f * std::cos(glm::radians(75.f)), 1e-3);
  EXPECT_NEAR(handleRect->anchoredPosition3D.y, 100.f * std::sin(glm::radians(75.f)), 1e-3);
  EXPECT_EQ(text->text(), "0.375");
  EXPECT_NEAR(dialImage->color.g, 0.625f, 1e-6);
  EXPECT_NEAR(dialImage->color.b, 0.375f, 1e-6);

  // Lets the handle settle at the top before the pointer moves to the far side.
  for (int i = 0; i < 40; ++i) world.Step(1.f / 60.f);
  // The pointer is 130 pixels from the centre, outside the dead zone, so it is the angle limit
  // that stops the handle at 150.
  Hold({50.f, -120.f}, 40);  // below the centre line: the second angle
  EXPECT_NEAR(slider->currentAngle(), 150.f, 1e-3);
  EXPECT_EQ(text->text(), "1");
}

TEST_F(ArcSliderTest, ThePointerInTheDeadZoneOrNotHeldLeavesTheHandleAndResetPutsItBack) {
  const glm::vec3 start = handleRect->anchoredPosition3D;
  Hold({20.f, 20.f}, 5);  // 28 pixels from the centre, inside the 90-pixel dead zone
  EXPECT_EQ(handleRect->anchoredPosition3D, start);
  driver.events().PointerUp({420.f, 320.f});
  // This point is 130 pixels above the centre and would drag the handle if the pointer were still
  // down, so the release has to come first.
  driver.events().PointerMove({400.f, 430.f});
  world.Step(1.f / 60.f);
  EXPECT_EQ(handleRect->anchoredPosition3D, start) << "a pointer that is not held moves nothing";
  Hold({0.f, 130.f}, 3);
  EXPECT_NE(handleRect->anchoredPosition3D, start);
  // Compared without another step: the pointer is still held, and a further frame would pull the
  // handle away again.
  slider->ReSet();
  EXPECT_EQ(handleRect->anchoredPosition3D, start);
}

TEST_F(WidgetsTest, GradientAniSpinsFiveDegreesAStepAndWrapsAt180AndRotateTurns100DegreesASecond) {
  Object& shaded = Element("Shaded", nullptr, {0, 0}, {10, 10});
  auto& gradient = shaded.AddComponent<engine::ui::Gradient>();
  gradient.rotation = 170.f;
  shaded.AddComponent<GradientAni>();
  EXPECT_FLOAT_EQ(gradient.rotation, 170.f);  // the first step comes after a wait
  world.Step(1.f / 60.f);
  EXPECT_FLOAT_EQ(gradient.rotation, 175.f);
  world.Step(1.f / 60.f);
  // Reaching 180 gives -180 at once, so 180 itself is never seen, and the next step continues
  // upwards from there.
  EXPECT_FLOAT_EQ(gradient.rotation, -180.f);
  world.Step(1.f / 60.f);
  EXPECT_FLOAT_EQ(gradient.rotation, -175.f);

  Object& spinner = world.CreateObject("Spinner");
  spinner.transform().SetLocalEulerAngles({10.f, 20.f, 0.f});
  spinner.AddComponent<Rotate>();
  world.RunFor(0.5);
  // Half a second at 100 degrees a second adds 50 to the starting 20. The tolerance of 2 allows
  // for one frame more or less, about 1.7 degrees; the tilt of 10 about x must survive the
  // turning.
  EXPECT_NEAR(spinner.transform().localEulerAngles().y, 70.f, 2.f);
  EXPECT_NEAR(spinner.transform().localEulerAngles().x, 10.f, 1e-3);
}

}  // namespace
}  // namespace game
