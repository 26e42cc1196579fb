#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "game/feedback/tween_rotation.h"
#include "tween_scene.h"

namespace feedbacktest {
namespace {

using game::TweenRotation;

class TweenRotationTest : public TweenScene {
 protected:
  // The turn about z in degrees, 0..360, read from where the x axis points.
  static float TurnDegrees(const Object& o) {
    glm::vec3 x = o.transform().localRotation() * glm::vec3(1, 0, 0);
    float deg = glm::degrees(std::atan2(x.y, x.x));
    return deg < -0.01f ? deg + 360.f : deg;
  }
  TweenRotation* spin = nullptr;
  Object& Spinner(bool loop) {
    return Element("Star", [&](Object& e) {
      spin = &e.AddComponent<TweenRotation>();
      spin->from = {0, 0, 30};
      spin->to = {0, 0, -60};  // a quarter turn clockwise per second
      spin->loop = loop;
    });
  }
};

TEST_F(TweenRotationTest, TurnsFromTheStartAnglesAndLoopingStartsEachCycleThereAgain) {
  struct Sample {
    int frame;
    float degrees;
  };
  struct Case {
    bool loop;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      {true, {{0, 30}, {30, 345}, {45, 322.5f}, {90, 345}, {150, 345}}},
      {false, {{0, 30}, {30, 345}, {60, 300}, {90, 300}, {150, 300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop ? "looping" : "once");
    Object& o = Spinner(c.loop);
    const int start = int(engine::Time::frameCount());
    for (const auto& s : c.samples) {
      UntilFrame(start + s.frame);
      EXPECT_NEAR(TurnDegrees(o), s.degrees, 0.05f) << "frame " << s.frame;
    }
    EXPECT_EQ(spin->playing(), c.loop);
    world.Destroy(o);
    Frames(1);
  }
}

TEST_F(TweenRotationTest, HidingStopsTheTurnAndShowingStartsItOver) {
  Object& o = Spinner(true);
  Frames(30);
  o.SetActive(false);
  EXPECT_FALSE(spin->playing());
  const float held = TurnDegrees(o);
  Frames(30);
  EXPECT_NEAR(TurnDegrees(o), held, 0.05f);
  o.SetActive(true);
  EXPECT_NEAR(TurnDegrees(o), 30.f, 0.05f);
  Frames(30);
  EXPECT_NEAR(TurnDegrees(o), 345.f, 0.05f);
}

}  // namespace
}  // namespace feedbacktest
