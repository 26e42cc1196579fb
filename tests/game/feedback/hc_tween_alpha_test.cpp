#include <vector>

#include "engine/core/log.h"
#include "game/feedback/hc_tween_alpha.h"
#include "game/feedback/hc_tween_text_alpha.h"
#include "tween_scene.h"

namespace feedbacktest {
namespace {

using game::DoTweener;
using game::HCTweenAlpha;
using Style = DoTweener::Style;

struct Sample {
  int frame;
  float alpha;
};
struct AlphaCase {
  const char* what;
  Style style;
  bool reverse;
  std::vector<Sample> samples;
  int completions;
  int tweensLeft;  // after the last sample
};

class HCTweenAlphaTest : public TweenScene {
 protected:
  // StartAlpha 0, EndAlpha 1, durtion 1; the image starts at 0.3 so setting the start shows.
  HCTweenAlpha& Fader(Style style, bool autoplay = true) {
    HCTweenAlpha* fader = nullptr;
    Element("Fade", [&](Object& o) {
      o.AddComponent<engine::ui::Image>().color = {0.1f, 0.2f, 0.3f, 0.3f};
      fader = &o.AddComponent<HCTweenAlpha>();
      fader->StartAlpha = 0.f;
      fader->EndAlpha = 1.f;
      fader->durtion = 1.f;
      fader->style = style;
      fader->IsStartRun = autoplay;
    });
    return *fader;
  }
};

TEST_F(HCTweenAlphaTest, EveryStyleInBothDirections) {
  // The default ease is a quadratic ease-out: half-way through a leg it has covered 3/4.
  const AlphaCase cases[] = {
      {"Once fades in and completes once",
       Style::Once,
       false,
       {{1, 0.0331f}, {30, 0.75f}, {60, 1.f}, {120, 1.f}},
       1,
       0},
      {"Once in reverse fades out", Style::Once, true, {{30, 0.25f}, {60, 0.f}}, 1, 0},
      {"Loop repeats the fade from the start",
       Style::Loop,
       false,
       {{59, 0.9997f}, {60, 0.f}, {90, 0.75f}, {119, 0.9997f}},
       0,
       1},
      {"Loop in reverse holds the end alpha",
       Style::Loop,
       true,
       {{1, 1.f}, {30, 1.f}, {60, 1.f}, {200, 1.f}},
       0,
       1},
      {"Repeatedly goes there and back in 2 d, then stops",
       Style::Repeatedly,
       false,
       {{60, 1.f}, {90, 0.25f}, {120, 0.f}, {180, 0.f}},
       0,
       0},
      {"Repeatedly in reverse", Style::Repeatedly, true, {{60, 0.f}, {120, 1.f}}, 0, 0},
      {"PingPong starts from the current alpha and keeps alternating",
       Style::PingPong,
       false,
       {{30, 0.825f}, {60, 1.f}, {120, 0.f}, {180, 1.f}, {240, 0.f}},
       0,
       1},
      {"PingPong in reverse", Style::PingPong, true, {{60, 0.f}, {120, 1.f}}, 0, 1},
  };
  for (const AlphaCase& c : cases) {
    SCOPED_TRACE(c.what);
    int completions = 0;
    HCTweenAlpha& fader = Fader(c.style, !c.reverse);
    fader.OnComplete = [&] { ++completions; };
    int start = int(engine::Time::frameCount());
    if (c.reverse) fader.PlayReverse();  // now, so it runs from the same frame as autoplay would
    for (const Sample& s : c.samples) {
      UntilFrame(start + s.frame);
      EXPECT_NEAR(fader.GetAlpha(), s.alpha, 1e-3f) << "frame " << s.frame;
    }
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(runner.activeCount(), c.tweensLeft);
    auto* image = fader.object().GetComponent<engine::ui::Image>();
    EXPECT_FLOAT_EQ(image->color.r, 0.1f) << "the colour is kept";
    world.Destroy(fader.object());
    Frames(2);  // gone at the end of the first, its tween ends in the second
    ASSERT_EQ(runner.activeCount(), 0);
  }
}

}  // namespace
}  // namespace feedbacktest

namespace feedbacktest {
namespace {

using game::DoTweener;
using game::HCTweenAlpha;
using game::HCTweenTextAlpha;
using Style = DoTweener::Style;

class HCTweenAlphaChildren : public TweenScene {};

TEST_F(HCTweenAlphaChildren, ChildrenFollowTheImageDuringTheFirstLegOnly) {
  HCTweenAlpha* fader = nullptr;
  engine::ui::Image* childImage = nullptr;
  engine::ui::Text* childText = nullptr;
  engine::ui::Image* hiddenImage = nullptr;
  {
    engine::BuildScope build(world);  // the whole panel first, then creation runs, as in a scene
    Object& panel = Element("Panel", [&](Object& o) {
      o.AddComponent<engine::ui::Image>().color.a = 0.f;
      fader = &o.AddComponent<HCTweenAlpha>();
      fader->StartAlpha = 0.f;
      fader->EndAlpha = 1.f;
      fader->isChildAlpha = true;
      fader->style = Style::Repeatedly;
    });
    Element(
        "Icon",
        [&](Object& o) {
          childImage = &o.AddComponent<engine::ui::Image>();
          childImage->color = {1, 0, 0, 0.2f};
        },
        &panel);
    Element(
        "Label",
        [&](Object& o) {
          childText = &o.AddComponent<engine::ui::Text>();
          childText->color = {0, 1, 0, 0.2f};
        },
        &panel);
    Element(
        "Hidden",
        [&](Object& o) {
          hiddenImage = &o.AddComponent<engine::ui::Image>();
          hiddenImage->color.a = 0.2f;
          o.SetActive(false);  // an inactive child is not collected
        },
        &panel);
  }
  int start = int(engine::Time::frameCount());
  UntilFrame(start + 30);
  EXPECT_NEAR(fader->GetAlpha(), 0.75f, 1e-3f);
  EXPECT_FLOAT_EQ(childImage->color.a, fader->GetAlpha());
  EXPECT_FLOAT_EQ(childText->color.a, fader->GetAlpha());
  EXPECT_EQ(childImage->color.r, 1.f) << "own red, green and blue kept";
  EXPECT_EQ(childText->color.g, 1.f);
  EXPECT_FLOAT_EQ(hiddenImage->color.a, 0.2f);
  UntilFrame(start + 60);
  EXPECT_FLOAT_EQ(childImage->color.a, 1.f);
  UntilFrame(start + 90);  // the way back: the children stay where the first leg left them
  EXPECT_NEAR(fader->GetAlpha(), 0.25f, 1e-3f);
  EXPECT_FLOAT_EQ(childImage->color.a, 1.f);
  EXPECT_FLOAT_EQ(childText->color.a, 1.f);
}

class HCTweenAlphaEdges : public TweenScene {};

TEST_F(HCTweenAlphaEdges, WithoutAnImageItLogsAndPlaysNothing) {
  engine::LogCapture capture;
  Element("Lonely", [](Object& o) { o.AddComponent<HCTweenAlpha>().EndAlpha = 1.f; });
  Frames(2);
  EXPECT_EQ(runner.activeCount(), 0);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "Lonely no iamge, not alpha action"), 1);
}

TEST_F(HCTweenAlphaEdges, AutoplayPlayingTwiceResetAndTheCompletionHandler) {
  HCTweenAlpha* fader = nullptr;
  Element("Fade", [&](Object& o) {
    o.AddComponent<engine::ui::Image>().color.a = 0.4f;
    fader = &o.AddComponent<HCTweenAlpha>();
    fader->IsStartRun = false;
    fader->EndAlpha = 1.f;
  });
  ASSERT_TRUE(fader->OnComplete) << "a do-nothing handler is given at creation";
  fader->OnComplete();
  Frames(5);
  EXPECT_EQ(runner.activeCount(), 0) << "no autoplay";
  EXPECT_FLOAT_EQ(fader->GetAlpha(), 0.4f);

  fader->Reset();
  EXPECT_FLOAT_EQ(fader->StartAlpha, 0.4f);
  EXPECT_FLOAT_EQ(fader->EndAlpha, 0.4f);

  fader->EndAlpha = 1.f;
  fader->PlayForward();
  fader->PlayForward();  // a second tween on the same target; the first is not stopped
  EXPECT_EQ(runner.activeCount(), 2);
}

TEST_F(HCTweenAlphaEdges, TimeScaleZeroHoldsTheFade) {
  HCTweenAlpha* fader = nullptr;
  Element("Fade", [&](Object& o) {
    o.AddComponent<engine::ui::Image>();
    fader = &o.AddComponent<HCTweenAlpha>();
    fader->EndAlpha = 1.f;
  });
  Frames(30);
  float held = fader->GetAlpha();
  engine::Time::SetTimeScale(0.f);
  Frames(120);
  EXPECT_FLOAT_EQ(fader->GetAlpha(), held);
  engine::Time::SetTimeScale(1.f);
  Frames(30);
  EXPECT_FLOAT_EQ(fader->GetAlpha(), 1.f);
}

TEST_F(HCTweenAlphaEdges, DestroyedTargetsAndTweenersEndQuietly) {
  engine::LogCapture capture;
  struct Case {
    const char* what;
    bool destroyImageOnly;
  } cases[] = {{"the image goes", true}, {"the tweener goes", false}};
  for (const Case& c : cases) {
    HCTweenAlpha* fader = nullptr;
    engine::ui::Image* image = nullptr;
    Object& o = Element("Fade", [&](Object& e) {
      image = &e.AddComponent<engine::ui::Image>();
      fader = &e.AddComponent<HCTweenAlpha>();
      fader->EndAlpha = 1.f;
      fader->style = Style::Loop;
    });
    Frames(20);
    ASSERT_EQ(runner.activeCount(), 1) << c.what;
    if (c.destroyImageOnly) {
      world.Destroy(*image);
      Frames(90);
    } else {
      world.Destroy(*fader);
      Frames(2);  // gone at the end of the first frame
      float before = image->color.a;
      Frames(90);
      EXPECT_FLOAT_EQ(image->color.a, before) << c.what;
    }
    EXPECT_EQ(runner.activeCount(), 0) << c.what;
    world.Destroy(o);
    Frames(1);
  }
  EXPECT_TRUE(capture.Lines().empty());
}

class HCTweenTextAlphaTest : public TweenScene {};

TEST_F(HCTweenTextAlphaTest, FadesTheTextInEveryStyle) {
  struct Case {
    Style style;
    int frame;
    float alpha;
  } cases[] = {{Style::Once, 30, 0.75f},
               {Style::Once, 60, 1.f},
               {Style::Loop, 60, 0.f},
               {Style::Repeatedly, 120, 0.f},
               {Style::PingPong, 120, 0.f}};
  for (const Case& c : cases) {
    HCTweenTextAlpha* fader = nullptr;
    int completions = 0;
    Object& o = Element("Caption", [&](Object& e) {
      e.AddComponent<engine::ui::Text>().color = {0.5f, 0.5f, 0.5f, 0.5f};
      fader = &e.AddComponent<HCTweenTextAlpha>();
      fader->EndAlpha = 1.f;
      fader->style = c.style;
      fader->OnComplete = [&] { ++completions; };
    });
    Frames(c.frame);
    EXPECT_NEAR(fader->GetAlpha(), c.alpha, 1e-3f) << int(c.style) << " at " << c.frame;
    EXPECT_EQ(o.GetComponent<engine::ui::Text>()->color.r, 0.5f);
    EXPECT_EQ(completions, c.style == Style::Once && c.frame >= 60 ? 1 : 0) << int(c.style);
    world.Destroy(o);
    Frames(1);
  }
}

TEST_F(HCTweenTextAlphaTest, WithoutATextItLogsAnErrorEachTimeAndResetChangesNothing) {
  engine::LogCapture capture;
  HCTweenTextAlpha* fader = nullptr;
  Element("NoText", [&](Object& o) {
    fader = &o.AddComponent<HCTweenTextAlpha>();
    fader->StartAlpha = 0.2f;
    fader->EndAlpha = 0.8f;
  });
  Frames(1);  // autoplay looks once
  fader->PlayReverse();
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "物体上缺少Text组件"), 2);
  fader->Reset();
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "请检查组件的透明度设置"), 1);
  EXPECT_FLOAT_EQ(fader->StartAlpha, 0.2f);
  EXPECT_FLOAT_EQ(fader->EndAlpha, 0.8f);
  EXPECT_EQ(runner.activeCount(), 0);
}

}  // namespace
}  // namespace feedbacktest
