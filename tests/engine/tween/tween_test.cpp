/*
 * Tests tweens, which move a value from a start to an end over time through a getter and a setter.
 * Fixture tests aim them at a Holder component or an object's rotation and step the runner either
 * by hand with Run, or through the world's frames where game time or frame counts matter. They
 * cover easing, loops, delays, added rotations, callbacks, killing tweens and targets that are
 * destroyed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_runner.h"

namespace tweentest {
namespace {

using engine::Object;
using namespace engine::tween;

// A component holding a colour and a vector, the targets of the tweens below.
class Holder : public engine::Component {
 public:
  glm::vec4 color{0.2f, 0.4f, 0.6f, 0.f};
  glm::vec3 value{0.f};
};

// The members are initialised in the order they are declared, and each uses an earlier one: the
// runner and object need the world, the holder needs the object. Reordering them would use a
// reference before it is set.
class TweenTest : public ::testing::Test {
 protected:
  engine::World world;
  TweenRunner& runner = TweenRunner::Of(world);
  Object& object = world.CreateObject("Target");
  Holder& holder = object.AddComponent<Holder>();

  // The first Ref names the target that the tween depends on and that KillTweensOf looks for. The
  // lambdas hold their own Ref by value, since they outlive this call.
  TweenId Fade(float to, TweenDef def) {
    engine::Ref<Holder> h(holder);
    return runner.Alpha(
        engine::Ref<engine::Handled>(holder), [h] { return h->color; },
        [h](const glm::vec4& c) { h->color = c; }, to, std::move(def));
  }
  TweenId Move(glm::vec3 to, TweenDef def) {
    engine::Ref<Holder> h(holder);
    return runner.Vector3(
        engine::Ref<engine::Handled>(holder), [h] { return h->value; },
        [h](const glm::vec3& v) { h->value = v; }, to, std::move(def));
  }
  // Steps the runner directly, past the world's clock. The small margin keeps rounding in the sum
  // of steps from adding one more: Run(0.5f) makes exactly five steps of 0.1.
  void Run(float seconds, float step = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += step) runner.Advance(step);
  }
};

// Quadratic ease-out is 1 - (1 - t)², so t = 0.5 gives 0.75. Inputs of 2 and -1 check the clamp at
// either end.
TEST(Ease, DefaultIsQuadraticEaseOutAndBothCurvesAreClamped) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {{Ease::OutQuad, 0.f, 0.f}, {Ease::OutQuad, 0.5f, 0.75f}, {Ease::OutQuad, 1.f, 1.f},
               {Ease::OutQuad, 2.f, 1.f}, {Ease::Linear, 0.25f, 0.25f}, {Ease::Linear, -1.f, 0.f},
               {Ease::Linear, 1.f, 1.f}};
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Evaluate(c.ease, c.t), c.expected) << EaseName(c.ease) << " " << c.t;
}

TEST_F(TweenTest, AlphaFollowsTheEaseKeepsTheColourAndCompletesOnce) {
  int completed = 0, updates = 0;
  TweenId id =
      Fade(1.f, {.duration = 1.f, .onUpdate = [&] { ++updates; }, .onComplete = [&] { ++completed; }});
  Run(0.5f);
  // Half the time under the default ease: 0 + 0.75 × (1 - 0).
  EXPECT_NEAR(holder.color.a, 0.75f, 1e-4f);
  EXPECT_EQ(holder.color.r, 0.2f);
  EXPECT_EQ(holder.color.b, 0.6f);
  EXPECT_TRUE(runner.IsPlaying(id));
  Run(0.5f);
  EXPECT_FLOAT_EQ(holder.color.a, 1.f);
  EXPECT_EQ(completed, 1);
  // One update for each of the ten steps, including the one that finishes the tween.
  EXPECT_EQ(updates, 10);
  EXPECT_FALSE(runner.IsPlaying(id));
  // Another second of steps must not call onComplete again.
  Run(1.f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(runner.activeCount(), 0);
}

TEST_F(TweenTest, LoopsDelaysAndExplicitStarts) {
  struct Sample {
    // Counted from the start of the tween, not from the previous sample; the loop below runs only
    // the difference.
    float at;  // seconds since the start
    float x;
  };
  struct Case {
    const char* what;
    TweenDef def;
    std::optional<glm::vec3> from;
    std::vector<Sample> samples;
    bool endsPlaying;
  };
  // All cases head for 10. In the second loop a restart begins again at 0, so 1.5 s reads 5 on the
  // way up, while a yoyo reads 5 on the way down and ends at 0. The explicit start goes from 20 to
  // 10 and passes 15 halfway.
  const Case cases[] = {
      {"restart twice",
       {.duration = 1, .ease = Ease::Linear, .loops = 2},
       std::nullopt,
       {{0.5f, 5}, {1.5f, 5}, {2.f, 10}},
       false},
      {"yoyo comes back",
       {.duration = 1, .ease = Ease::Linear, .loops = 2, .loopType = LoopType::Yoyo},
       std::nullopt,
       {{0.5f, 5}, {1.f, 10}, {1.5f, 5}, {2.f, 0}},
       false},
      {"yoyo without end",
       {.duration = 1, .ease = Ease::Linear, .loops = -1, .loopType = LoopType::Yoyo},
       std::nullopt,
       {{1.f, 10}, {2.f, 0}, {3.f, 10}, {3.5f, 5}},
       true},
      {"delay holds the start",
       {.duration = 1, .delay = 0.5f, .ease = Ease::Linear},
       std::nullopt,
       {{0.5f, 0}, {1.f, 5}, {1.5f, 10}},
       false},
      {"explicit start",
       {.duration = 1, .ease = Ease::Linear},
       glm::vec3(20.f),
       {{0.5f, 15}, {1.f, 10}},
       false},
      {"no duration jumps to the end", {.duration = 0}, std::nullopt, {{0.1f, 10}}, false},
  };
  for (const Case& c : cases) {
    // A tween without an explicit start begins at the current value, so the last case's result
    // must be cleared first.
    holder.value = glm::vec3(0.f);
    engine::Ref<Holder> h(holder);
    TweenId id = runner.Vector3(
        engine::Ref<engine::Handled>(holder), [h] { return h->value; },
        [h](const glm::vec3& v) { h->value = v; }, glm::vec3(10.f), c.def, c.from);
    float now = 0;
    for (const Sample& s : c.samples) {
      Run(s.at - now);
      now = s.at;
      EXPECT_NEAR(holder.value.x, s.x, 1e-3f) << c.what << " at " << s.at;
    }
    EXPECT_EQ(runner.IsPlaying(id), c.endsPlaying) << c.what;
    // The endless yoyo is still playing and would go on writing to the holder during the next
    // case.
    runner.Kill(id);
  }
}

// Two overlapping turns of 45 degrees must add up to 90, though one ends a second before the
// other; each adds its own share instead of setting the rotation.
TEST_F(TweenTest, AdditiveRotationsAddUpAndRestartLoopsKeepTurning) {
  runner.RotateBy(object, {0.f, 0.f, 45.f}, {.duration = 1.f, .ease = Ease::Linear});
  runner.RotateBy(object, {0.f, 0.f, 45.f}, {.duration = 2.f, .ease = Ease::Linear});
  Run(2.f);
  glm::quat expected = engine::EulerToQuat({0.f, 0.f, 90.f});
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::abs(glm::dot(object.transform().localRotation(), expected)), 1.f, 1e-5f);

  object.transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  runner.RotateBy(object, {0.f, 0.f, 90.f}, {.duration = 1.f, .ease = Ease::Linear, .loops = -1});
  Run(2.5f);  // 225 degrees: past half a turn, which a tween towards an absolute angle could not do
  // The turned x axis is (cos, sin) of the angle, which tells 225 degrees apart from the 45 that
  // whole half turns would leave.
  glm::vec3 x = object.transform().localRotation() * glm::vec3(1, 0, 0);
  EXPECT_NEAR(x.x, std::cos(glm::radians(225.f)), 1e-4f);
  EXPECT_NEAR(x.y, std::sin(glm::radians(225.f)), 1e-4f);
}

TEST_F(TweenTest, GameTimeDrivesTweensSoTimeScaleZeroHoldsThem) {
  Move(glm::vec3(10.f), {.duration = 1.f, .ease = Ease::Linear});
  world.RunFor(0.5);
  EXPECT_NEAR(holder.value.x, 5.f, 0.01f);
  // The time scale is static, not part of this world, so it is set back to 1 below before the test
  // goes on.
  engine::Time::SetTimeScale(0.f);
  world.RunFor(1.0);
  EXPECT_NEAR(holder.value.x, 5.f, 0.01f);
  engine::Time::SetTimeScale(1.f);
  world.RunFor(0.5);
  EXPECT_FLOAT_EQ(holder.value.x, 10.f);
}

TEST_F(TweenTest, ChainedLegsStartWithTheNextUpdateSoLegsStayWholeFrames) {
  // A leg started from a completion callback must not be advanced in the same pass.
  std::vector<std::uint64_t> legEnds;
  // Held by reference so that it can call itself from the callback; it and legEnds must outlive
  // RunFor. Each completion starts the next leg until three have ended.
  std::function<void()> leg = [&] {
    Move(glm::vec3(float(legEnds.size())), {.duration = 1.f, .onComplete = [&] {
                                              legEnds.push_back(engine::Time::frameCount());
                                              if (legEnds.size() < 3) leg();
                                            }});
  };
  leg();
  world.RunFor(4.0);
  ASSERT_EQ(legEnds.size(), 3u);
  // Advancing a new leg in the pass that started it would give it a frame for free and make this
  // 59.
  EXPECT_EQ(legEnds[1] - legEnds[0], 60u) << "one second at 60 frames a second, not a frame less";
  EXPECT_EQ(legEnds[2] - legEnds[1], 60u);
}

TEST_F(TweenTest, ATweenWhoseTargetOrLinkIsDestroyedEndsQuietly) {
  engine::LogCapture capture;
  int calls = 0;
  Fade(1.f, {.onUpdate = [&] { ++calls; }, .onComplete = [&] { ++calls; }});
  Object& owner = world.CreateObject("Owner");
  auto& ownerPart = owner.AddComponent<Holder>();
  // Its target is on the other object; the link ties it to the owner's life as well.
  Move(glm::vec3(1.f), {.link = engine::Ref<engine::Handled>(ownerPart), .onComplete = [&] { ++calls; }});
  runner.RotateBy(owner, {0, 0, 90}, {.onUpdate = [&] { ++calls; }});
  Run(0.2f);
  int before = calls;
  world.Destroy(object);
  world.Destroy(owner);
  world.Step(1.f / 60.f);
  Run(2.f);
  EXPECT_EQ(runner.activeCount(), 0);
  // Leaves room for one last update from each of the two tweens that have onUpdate, the fade and
  // the rotation.
  EXPECT_LE(calls, before + 2) << "no callbacks once the targets are gone";
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(TweenTest, KilledTweensStopWithoutCompletingAndPlayingTwiceRunsTwo) {
  int completed = 0;
  TweenId a = Fade(1.f, {.onComplete = [&] { ++completed; }});
  TweenId b = Fade(1.f, {.onComplete = [&] { ++completed; }});
  EXPECT_EQ(runner.activeCount(), 2);
  runner.Kill(a);
  runner.Kill(a);  // twice is harmless
  Run(1.f);
  // Only b completes; a was killed before its first step, and killing calls no onComplete.
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(runner.IsPlaying(b));
  Fade(1.f, {});
  Move(glm::vec3(1.f), {});
  // Both the fade and the move have the holder as target, so both are counted and ended.
  EXPECT_EQ(runner.KillTweensOf(holder), 2);
  EXPECT_EQ(runner.activeCount(), 0);
}

// Endless loops of no length would never use up a step's time, so the tween ends after one pass,
// with one completion and one warning.
TEST_F(TweenTest, AZeroLengthTweenCannotLoopForever) {
  engine::LogCapture capture;
  int completed = 0;
  Move(glm::vec3(3.f), {.duration = 0, .loops = -1, .onComplete = [&] { ++completed; }});
  runner.Advance(0.1f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "cannot loop without end"), 1);
}

TEST(TweenRunnerOf, OneRunnerPerWorldThatSurvivesSceneLoads) {
  engine::World world;
  TweenRunner& a = TweenRunner::Of(world);
  // The addresses are compared: the second call must find the first runner, not make another.
  EXPECT_EQ(&TweenRunner::Of(world), &a);
  EXPECT_EQ(a.object().name(), "TweenRunner");
}

}  // namespace
}  // namespace tweentest
