/*
 * Tests a slider first through its value setters and then through drags made by the driver. New
 * values are held within the limits and optionally rounded, and listeners hear of real changes
 * unless the silent setter is used. Limits, rounding and direction are changed on the same slider
 * as a test goes on, so later checks build on earlier settings.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "ui_scene.h"

namespace uitest {
namespace {

struct ClampCase {
  float min, max;
  bool whole;
  float set;
  float expected;
};

TEST_F(UiScene, SliderClampsAndRoundsAndReportsOnlyChanges) {
  Slider& slider = Element("Volume", nullptr, {}).AddComponent<Slider>();
  std::vector<float> reported;
  slider.onValueChanged.Add([&](float v) { reported.push_back(v); });
  // Limits are set before the value in each round. Reversed limits 5 and 1 act as 1..5, so 0 comes
  // out as 1; a NaN, which has no place in any order, ends at the minimum.
  const ClampCase cases[] = {
      {0, 1, false, 0.25f, 0.25f},
      {0, 1, false, 2.f, 1.f},
      {0, 1, false, -3.f, 0.f},
      {0, 10, true, 3.4f, 3.f},
      {0, 10, true, 3.6f, 4.f},
      {0, 10, true, 12.f, 10.f},
      {5, 1, false, 0.f, 1.f},  // reversed limits still bound the value
      {0, 1, false, std::numeric_limits<float>::quiet_NaN(), 0.f},
  };
  for (const ClampCase& c : cases) {
    slider.minValue = c.min, slider.maxValue = c.max, slider.wholeNumbers = c.whole;
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
  }

  slider.minValue = 0, slider.maxValue = 10, slider.wholeNumbers = true;
  slider.SetValue(4.f);
  // The table run reported values too, so they are dropped and the list shows just the three calls
  // below.
  reported.clear();
  slider.SetValue(4.2f);  // rounds to the same value: no report
  slider.SetValue(7.f);
  slider.SetValueWithoutNotify(2.f);
  EXPECT_EQ(reported, std::vector<float>{7.f});
  EXPECT_FLOAT_EQ(slider.value(), 2.f);

  slider.maxValue = 1.f;  // narrowing the range narrows the value with it
  EXPECT_FLOAT_EQ(slider.value(), 1.f);
}

TEST_F(UiScene, DraggingASliderSetsTheValueUnderThePointer) {
  Object& o = Element("Volume", nullptr, Placement{.sizeDelta = {200, 20}});
  // The image gives the pointer something to hit. The slider is 200 pixels wide from x = 300, so
  // with limits 0..100 the value 75 lies at x = 450.
  o.AddComponent<Image>();
  Slider& slider = o.AddComponent<Slider>();
  slider.minValue = 0, slider.maxValue = 100;
  std::vector<float> reported;
  slider.onValueChanged.Add([&](float v) { reported.push_back(v); });

  EXPECT_TRUE(driver.DragSlider("Canvas/Volume", 75.f));
  EXPECT_NEAR(slider.value(), 75.f, 0.1f);
  ASSERT_FALSE(reported.empty());
  EXPECT_NEAR(reported.back(), 75.f, 0.1f);

  events.LayoutAll();
  EXPECT_NEAR(slider.ValueAtScreenPoint({300, 300}), 0.f, 1e-3f);    // left end
  EXPECT_NEAR(slider.ValueAtScreenPoint({350, 300}), 25.f, 1e-3f);   // a quarter along
  EXPECT_NEAR(slider.ValueAtScreenPoint({900, 300}), 100.f, 1e-3f);  // beyond the end: clamped
  slider.direction = Slider::Direction::RightToLeft;
  EXPECT_NEAR(slider.ValueAtScreenPoint({350, 300}), 75.f, 1e-3f);

  slider.direction = Slider::Direction::LeftToRight;
  slider.wholeNumbers = true;
  EXPECT_TRUE(driver.DragSlider(slider, 30.f));
  EXPECT_FLOAT_EQ(slider.value(), 30.f);

  engine::LogCapture capture;
  slider.interactable = false;
  EXPECT_FALSE(driver.DragSlider(slider, 60.f));
  EXPECT_FLOAT_EQ(slider.value(), 30.f);
  // Cover is a later sibling, so it is drawn over the slider. Making the slider interactable again
  // leaves the cover as the one reason for the refusal.
  Box("Cover", nullptr, {0, 0}, {400, 100});
  slider.interactable = true;
  EXPECT_FALSE(driver.DragSlider(slider, 60.f));
  EXPECT_FLOAT_EQ(slider.value(), 30.f);
  EXPECT_TRUE(capture.Contains("slider Canvas/Volume is covered; the press went to Canvas/Cover"));
}

}  // namespace
}  // namespace uitest
