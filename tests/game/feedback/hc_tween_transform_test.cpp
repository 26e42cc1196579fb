#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "game/feedback/hc_tween_position.h"
#include "game/feedback/hc_tween_rotation.h"
#include "game/feedback/hc_tween_scale.h"
#include "tween_scene.h"

namespace feedbacktest {
namespace {

using game::DoTweener;
using game::HCTweenPosition;
using game::HCTweenRotation;
using game::HCTweenScale;
using EaseType = DoTweener::EaseType;
using Style = DoTweener::Style;

struct Sample {
  int frame;
  float value;  // x of the anchored position, the turn in degrees, or the scale
};

struct PositionCase {
  const char* what;
  Style style;
  EaseType ease;
  bool reverse;
  std::vector<Sample> samples;
};

class HCTweenPositionTest : public TweenScene {};

TEST_F(HCTweenPositionTest, MovesTheAnchoredPositionInEveryStyleAndNeverCompletes) {
  // fromPos x 0, toPos x 100; the element starts at x 7 so setting the start shows.
  const PositionCase cases[] = {
      {"Once, default ease", Style::Once, EaseType::Default, false, {{30, 75}, {60, 100}, {90, 100}}},
      {"Once, linear", Style::Once, EaseType::Linear, false, {{30, 50}, {60, 100}}},
      {"Once in reverse", Style::Once, EaseType::Linear, true, {{30, 50}, {60, 0}}},
      {"an unknown ease moves nothing, after setting the start",
       Style::Once,
       EaseType{2},
       false,
       {{1, 0}, {30, 0}, {90, 0}}},
      {"an unknown ease in PingPong does not even set the start",
       Style::PingPong,
       EaseType{2},
       false,
       {{30, 7}}},
      {"Repeatedly goes back to fromPos and stops, always with the default ease",
       Style::Repeatedly,
       EaseType{2},
       false,
       {{30, 75}, {60, 100}, {90, 25}, {120, 0}, {180, 0}}},
      {"Loop repeats the move", Style::Loop, EaseType::Linear, false, {{30, 50}, {60, 0}, {90, 50}}},
      {"Loop in reverse moves to fromPos once, then holds there",
       Style::Loop,
       EaseType::Linear,
       true,
       {{30, 50}, {60, 0}, {90, 0}, {150, 0}}},
      {"PingPong alternates, from fromPos without setting it first",
       Style::PingPong,
       EaseType::Linear,
       false,
       {{30, 50}, {60, 100}, {90, 50}, {120, 0}}},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.what);
    HCTweenPosition* mover = nullptr;
    int completions = 0;
    Object& o = Element("Mover", [&](Object& e) {
      e.GetComponent<engine::ui::RectTransform>()->anchoredPosition3D = {7, 3.5f, 7};
      mover = &e.AddComponent<HCTweenPosition>();
      mover->fromPos = {0, 0, 5};
      mover->toPos = {100, 50, 0};
      mover->style = c.style;
      mover->myEasyType = c.ease;
      mover->IsStartRun = !c.reverse;
      mover->OnComplete = [&] { ++completions; };
    });
    auto& rt = *o.GetComponent<engine::ui::RectTransform>();
    int start = int(engine::Time::frameCount());
    if (c.reverse) mover->PlayReverse();
    for (const Sample& s : c.samples) {
      UntilFrame(start + s.frame);
      EXPECT_NEAR(rt.anchoredPosition3D.x, s.value, 1e-2f) << "frame " << s.frame;
      EXPECT_NEAR(rt.anchoredPosition3D.y * 2.f, rt.anchoredPosition3D.x, 1e-2f) << "y moves with x";
    }
    EXPECT_EQ(completions, 0);
    world.Destroy(o);
    Frames(2);
  }
}

TEST_F(HCTweenPositionTest, StartSetsTheFull3DPositionAndTheTweenOnlyXAndY) {
  HCTweenPosition* mover = nullptr;
  Object& o = Element("Mover", [&](Object& e) {
    mover = &e.AddComponent<HCTweenPosition>();
    mover->fromPos = {0, 0, 5};
    mover->toPos = {100, 50, 9};
  });
  auto& rt = *o.GetComponent<engine::ui::RectTransform>();
  Frames(60);
  EXPECT_EQ(rt.anchoredPosition3D, glm::vec3(100, 50, 5));

  rt.anchoredPosition3D = {12, 34, 56};
  mover->Reset();
  EXPECT_EQ(mover->fromPos, glm::vec3(12, 34, 0));
  EXPECT_EQ(mover->toPos, glm::vec3(12, 34, 0));
}

class HCTweenRotationTest : public TweenScene {
 protected:
  // The turn about z in degrees, 0..360, read from where the x axis points.
  static float TurnDegrees(const Object& o) {
    glm::vec3 x = o.transform().localRotation() * glm::vec3(1, 0, 0);
    float deg = glm::degrees(std::atan2(x.y, x.x));
    return deg < -0.01f ? deg + 360.f : deg;
  }
};

TEST_F(HCTweenRotationTest, TurnsByTheValueInEveryStyleAndNeverCompletes) {
  struct Case {
    const char* what;
    Style style;
    bool reverse;
    std::vector<Sample> samples;
  } cases[] = {
      {"Loop turns 90 degrees a second without end",
       Style::Loop,
       false,
       {{30, 45}, {60, 90}, {120, 180}, {180, 270}, {210, 315}, {300, 90}}},
      {"Once turns once", Style::Once, false, {{30, 45}, {60, 90}, {120, 90}}},
      {"Repeatedly is one turn too", Style::Repeatedly, false, {{60, 90}, {120, 90}}},
      {"Once in reverse turns the other way", Style::Once, true, {{60, 270}}},
      {"PingPong turns there and back", Style::PingPong, false, {{60, 90}, {90, 45}, {120, 0}, {180, 90}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HCTweenRotation* turner = nullptr;
    int completions = 0;
    Object& o = Element("Star", [&](Object& e) {
      turner = &e.AddComponent<HCTweenRotation>();
      turner->rotationValue = {0, 0, 90};
      turner->Time = 1.f;
      turner->style = c.style;
      turner->IsStartRun = !c.reverse;
      turner->OnComplete = [&] { ++completions; };
    });
    int start = int(engine::Time::frameCount());
    if (c.reverse) turner->PlayReverse();
    for (const Sample& s : c.samples) {
      UntilFrame(start + s.frame);
      EXPECT_NEAR(TurnDegrees(o), s.value, 0.05f) << "frame " << s.frame;
    }
    EXPECT_EQ(completions, 0);
    world.Destroy(o);
    Frames(2);
  }
}

TEST_F(HCTweenRotationTest, TwoPlaysAddUp) {
  HCTweenRotation* turner = nullptr;
  Object& o = Element("Star", [&](Object& e) {
    turner = &e.AddComponent<HCTweenRotation>();
    turner->rotationValue = {0, 0, 45};
    turner->IsStartRun = false;
  });
  turner->PlayForward();
  turner->PlayForward();
  Frames(60);
  EXPECT_NEAR(TurnDegrees(o), 90.f, 0.05f);
}

class HCTweenWithoutRectangle : public TweenScene {};

TEST_F(HCTweenWithoutRectangle, PositionAndRotationNeedARectangleAndSaySo) {
  engine::LogCapture capture;
  Object& plain = world.CreateObject("Plain", &canvas.transform());
  plain.AddComponent<HCTweenPosition>().toPos = {10, 10, 0};
  plain.AddComponent<HCTweenRotation>().rotationValue = {0, 0, 90};
  Frames(30);
  EXPECT_EQ(runner.activeCount(), 0);
  EXPECT_EQ(plain.transform().localRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "HCTweenPosition Plain: no RectTransform"), 1);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "HCTweenRotation Plain: no RectTransform"), 1);
}

struct ScaleCase {
  const char* what;
  Style style;
  bool reverse;
  std::vector<Sample> samples;
  int completions;
};

class HCTweenScaleTest : public TweenScene {};

TEST_F(HCTweenScaleTest, ScalesInEveryStyle) {
  // Form 1, To 2, default ease; the object starts at scale 3 so setting the start shows.
  const ScaleCase cases[] = {
      {"Once grows and completes once", Style::Once, false, {{30, 1.75f}, {60, 2}, {120, 2}}, 1},
      {"Once in reverse shrinks", Style::Once, true, {{30, 1.25f}, {60, 1}}, 1},
      {"Repeatedly comes back after 2 d and stops",
       Style::Repeatedly,
       false,
       {{60, 2}, {90, 1.25f}, {120, 1}, {180, 1}},
       0},
      {"Loop starts over from Form", Style::Loop, false, {{59, 1.9997f}, {60, 1}, {90, 1.75f}}, 0},
      {"PingPong starts from the current scale",
       Style::PingPong,
       false,
       {{30, 2.25f}, {60, 2}, {120, 1}, {180, 2}},
       0},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    HCTweenScale* scaler = nullptr;
    int completions = 0;
    Object& o = Element("Pulse", [&](Object& e) {
      e.transform().SetLocalScale(glm::vec3(3.f));
      scaler = &e.AddComponent<HCTweenScale>();
      scaler->Form = glm::vec3(1.f);
      scaler->To = glm::vec3(2.f);
      scaler->style = c.style;
      scaler->IsStartRun = !c.reverse;
    });
    scaler->OnComplete = [&] { ++completions; };
    int start = int(engine::Time::frameCount());
    if (c.reverse) scaler->PlayReverse();
    for (const Sample& s : c.samples) {
      UntilFrame(start + s.frame);
      EXPECT_NEAR(scaler->Scale().x, s.value, 1e-3f) << "frame " << s.frame;
      EXPECT_FLOAT_EQ(scaler->Scale().z, scaler->Scale().x);
    }
    EXPECT_EQ(completions, c.completions);
    world.Destroy(o);
    Frames(2);
  }
  EXPECT_EQ(runner.activeCount(), 0);
}

TEST_F(HCTweenScaleTest, ResetCopiesTheScaleAndTimeScaleZeroHoldsIt) {
  HCTweenScale* scaler = nullptr;
  Object& o = Element("Pulse", [&](Object& e) {
    scaler = &e.AddComponent<HCTweenScale>();
    scaler->IsStartRun = false;
  });
  o.transform().SetLocalScale({1.5f, 2.5f, 1.f});
  scaler->Reset();
  EXPECT_EQ(scaler->Form, glm::vec3(1.5f, 2.5f, 1.f));
  EXPECT_EQ(scaler->To, glm::vec3(1.5f, 2.5f, 1.f));

  scaler->Form = glm::vec3(1.f);
  scaler->To = glm::vec3(2.f);
  scaler->PlayForward();
  Frames(30);
  engine::Time::SetTimeScale(0.f);
  Frames(60);
  EXPECT_NEAR(scaler->Scale().x, 1.75f, 1e-3f);
}

}  // namespace
}  // namespace feedbacktest
