// Clip events: when they fire in a pass, where they are delivered, and what a blend or a receiver
// that switches the animator off does to them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/engine/anim/anim_fixture.h"

namespace animtest {
namespace {

using namespace engine::anim;
using engine::LogCapture;
using engine::LogLevel;
using engine::Object;

// Plays clips with timed events and compares the calls that reach the receivers with an expected
// list. Most tests use a controller with a single state, where setting the Again trigger enters
// that same state anew and so restarts its clip. Receivers append to a log owned by the test,
// which is read after the world has been stepped. The later tests vary where the receivers sit in
// the object tree, blend away from a state that still has events ahead, and switch the animator's
// object off from inside an event.
ControllerDef OneState(ClipDef clip) {
  return {.name = "One",
          .parameters = {{"Again", ParamKind::Trigger}},
          .states = {{"Play", std::move(clip)}},
          .anyState = {{.to = "Play", .when = {When::Trigger("Again")}}}};
}

// Makes events without an argument and keeps them in the order given, so a case can list them out
// of time order and leave the sorting to the controller.
std::vector<ClipEventDef> Events(std::initializer_list<std::pair<float, const char*>> list) {
  std::vector<ClipEventDef> out;
  for (const auto& [time, call] : list) out.push_back({time, call});
  return out;
}

// A step covers the time after its start up to and including its end, so an event exactly on a
// frame boundary fires once. In the case longer than the loop, 0.125 + 2.5 ends at 0.625 of a
// pass: A and B fire once each though their times were passed more than once, and the next frame
// reaches 0.75 and fires B.
TEST(ClipEvents, FireOncePerPassAtTheirTimes) {
  struct Case {
    const char* label;
    ClipDef clip;
    std::vector<float> frames;  // seconds of game time per frame
    const char* expected;       // "<frame>:<operation>" in firing order
  } cases[] = {
      {.label = "at their times",
       .clip = {.length = 1, .events = Events({{0.25f, "A"}, {0.5f, "B"}})},
       .frames = std::vector<float>(10, 0.125f),
       .expected = "2:A 4:B"},
      {.label = "one frame over two events, in time order",
       .clip = {.length = 1, .events = Events({{0.4f, "B"}, {0.3f, "A"}})},
       .frames = {0.5f, 0.5f},
       .expected = "1:A 1:B"},
      {.label = "event at 0 of a non-looping clip: on entry only",
       .clip = {.length = 1, .events = Events({{0.f, "A"}})},
       .frames = std::vector<float>(8, 0.5f),
       .expected = "1:A"},
      {.label = "event at the end of a non-looping clip",
       .clip = {.length = 1, .events = Events({{1.f, "A"}})},
       .frames = std::vector<float>(8, 0.25f),
       .expected = "4:A"},
      {.label = "a looping event on the loop point (the length): once per loop",
       .clip = {.length = 1, .loop = true, .events = Events({{1.f, "A"}})},
       .frames = std::vector<float>(12, 0.25f),
       .expected = "4:A 8:A 12:A"},
      {.label = "a looping event at 0: on entry and at every loop point",
       .clip = {.length = 1, .loop = true, .events = Events({{0.f, "A"}})},
       .frames = std::vector<float>(8, 0.25f),
       .expected = "1:A 4:A 8:A"},
      {.label = "a frame that wraps: the rest of the pass, then the start of the next",
       .clip = {.length = 1, .loop = true, .events = Events({{0.125f, "A"}, {0.875f, "B"}})},
       .frames = {0.75f, 0.75f, 0.75f},
       .expected = "1:A 2:B 2:A 3:B 3:A"},
      {.label = "a frame longer than the loop: every event once",
       .clip = {.length = 1, .loop = true, .events = Events({{0.25f, "A"}, {0.75f, "B"}})},
       .frames = {0.125f, 2.5f, 0.125f},
       .expected = "2:A 2:B 3:B"},
      {.label = "a frame far past a non-looping clip: every event once",
       .clip = {.length = 1, .events = Events({{0.5f, "A"}, {1.f, "B"}})},
       .frames = {5.f, 5.f},
       .expected = "1:A 1:B"},
      {.label = "speed scales the clip's time",
       .clip = {.length = 1, .speed = 2, .events = Events({{0.5f, "A"}})},
       .frames = {0.25f, 0.25f},
       .expected = "1:A"},
      {.label = "speed 0 holds the clip",
       .clip = {.length = 1, .speed = 0, .events = Events({{0.5f, "A"}})},
       .frames = std::vector<float>(4, 0.5f),
       .expected = ""},
  };
  // Each case has a world of its own, and the expected frame numbers start at 1 every time, so the
  // frame count must start over with a new world.
  for (const Case& c : cases) {
    CallLog log;
    engine::World world;
    Object& object = world.CreateObject("Model");
    // Without a label the log holds just the frame and the operation, the form the expected
    // strings use.
    object.AddComponent<Receiver>(log, "").withFrame = true;
    object.AddComponent<Animator>(Build(OneState(c.clip)));
    for (float frame : c.frames) world.Step(frame);
    EXPECT_EQ(log.Joined(), c.expected) << c.label;
  }
}

// Four steps of 0.5 s run the clip to its end and beyond, with one call. After the trigger, the
// first step enters the state again at 0 and the second reaches 0.5 s, which gives the second A.
TEST(ClipEvents, ANonLoopingClipFiresAgainOnEveryEntryOfItsState) {
  CallLog log;
  engine::World world;
  Object& object = world.CreateObject("Model");
  object.AddComponent<Receiver>(log, "");
  Animator& a =
      object.AddComponent<Animator>(Build(OneState({.length = 1, .events = Events({{0.5f, "A"}})})));
  for (int i = 0; i < 4; ++i) world.Step(0.5f);
  EXPECT_EQ(log.Joined(), "A");
  a.SetTrigger("Again");
  for (int i = 0; i < 4; ++i) world.Step(0.5f);
  EXPECT_EQ(log.Joined(), "A A");
}

// One step of the clip's full length passes all three events, so this checks the order of the
// calls as well as the float, int and string arguments.
TEST(ClipEvents, CarryTheirArgumentToTheOperation) {
  CallLog log;
  engine::World world;
  Object& object = world.CreateObject("Weapon");
  object.AddComponent<Receiver>(log, "");
  ClipDef clip{
      .length = 1,
      .events = {{0.25f, "Volume", 0.5f}, {0.5f, "Count", 3}, {0.75f, "Say", std::string("clip in")}}};
  object.AddComponent<Animator>(Build(OneState(clip)));
  world.Step(1.f);
  EXPECT_EQ(log.Joined(), "Volume(0.5) Count(3) Say(clip in)");
}

// Cover point → enemy → model, as the level places a skeleton: the events of the model's animator
// reach the nearest object up the tree that answers them, and nothing above it.
TEST(ClipEvents, GoToTheNearestObjectUpTheTreeThatAnswersThem) {
  CallLog log;
  engine::World world;
  Object& cover = world.CreateObject("CoverNode");
  cover.AddComponent<Receiver>(log, "cover");
  Object& enemy = world.CreateObject("Skeleton", &cover.transform());
  enemy.AddComponent<Receiver>(log, "enemy");
  enemy.AddComponent<Receiver>(log, "enemy2");
  Object& model = world.CreateObject("Model", &enemy.transform());
  Animator& a =
      model.AddComponent<Animator>(Build(OneState({.length = 1, .events = Events({{0.5f, "TryFire_b"}})})));
  // Both receivers on the enemy are called, in the order they were added, so the search ends at an
  // object and not at the first component. The cover node could answer too but is not asked.
  world.Step(0.5f);
  EXPECT_EQ(log.Joined(), "enemy:TryFire_b enemy2:TryFire_b");

  // A receiver on the animator's own object is the nearest.
  log.calls.clear();
  model.AddComponent<Receiver>(log, "model");
  a.SetTrigger("Again");
  // Enters the state again at 0. The clip was at 0.5 s, whose event has already fired, and moving
  // on to 0.75 s does not fire it a second time. The call comes from the next step.
  world.Step(0.25f);
  world.Step(0.5f);
  EXPECT_EQ(log.Joined(), "model:TryFire_b");
}

TEST(ClipEvents, WithoutAReceiverAreSkippedWithOneWarningPerEventAndController) {
  LogCapture capture;
  engine::World world;
  const auto controller = Build(
      OneState({.length = 1, .loop = true, .events = Events({{0.5f, "EnemyDieAni"}, {0.75f, "Missing"}})}));
  for (const char* name : {"First", "Second"}) world.CreateObject(name).AddComponent<Animator>(controller);
  // Twelve steps make three passes on each of two animators, so each event comes up six times. One
  // warning apiece means the controller they share remembers what was reported.
  for (int i = 0; i < 12; ++i) world.Step(0.25f);
  EXPECT_EQ(
      capture.Count(LogLevel::Warning, "clip event 'EnemyDieAni' of state 'Play' at 0.5 s has no receiver"),
      1);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "'Missing'"), 1);
}

// The previous state keeps moving for the sake of the pose, but events come from the current state
// alone.
TEST(ClipEvents, TheStateBeingLeftInABlendFiresNoMore) {
  CallLog log;
  engine::World world;
  Object& object = world.CreateObject("Model");
  object.AddComponent<Receiver>(log, "");
  ControllerDef def{
      .name = "Attack",
      .parameters = {{"IsHit", ParamKind::Trigger}},
      .states = {{"Attack", {.length = 1, .loop = true, .events = Events({{0.75f, "TryFire_b"}})}},
                 {"Hit", {.length = 1, .events = Events({{0.5f, "B"}})}}},
      .anyState = {{.to = "Hit", .when = {When::Trigger("IsHit")}, .blendSeconds = 1}}};
  Animator& a = object.AddComponent<Animator>(Build(def));
  world.Step(0.5f);
  a.SetTrigger("IsHit");
  world.Step(0.125f);  // Attack at 0.625 is left, blending out over a second
  // Attack goes from 0.625 to 1.125, past its event at 0.75. Hit reaches 0.5 in the same step, so
  // B is the one call logged.
  world.Step(0.5f);    // it plays on past 0.75, silently
  ASSERT_TRUE(a.pose().blending());
  EXPECT_EQ(a.pose().previousState, "Attack");
  // Holds because the normalised time of a looping state goes on counting beyond 1. Wrapped into
  // the pass it would read 0.125.
  EXPECT_GT(a.pose().previousNormalizedTime, 0.75f);
  EXPECT_EQ(log.Joined(), "B");
}

// Switches the animator's object off from inside a clip event, as a death replacement does.
class SwitchOff : public engine::Component {
 public:
  explicit SwitchOff(CallLog& log) : log_(log) {}
  // Shares its name with Receiver::A, so a single event A reaches this component and a Receiver on
  // the same object.
  void A() {
    log_.calls.push_back("off");
    object().SetActive(false);
  }
  ENGINE_MESSAGES(ENGINE_MESSAGE(SwitchOff, A))

 private:
  CallLog& log_;
};

// An event being delivered still reaches the remaining receivers on the object, but the events
// after it are dropped. B has the same time as A and is dropped too, so the animator has to check
// after each event whether it is still running.
TEST(ClipEvents, AReceiverThatSwitchesTheAnimatorOffEndsItsStep) {
  CallLog log;
  engine::World world;
  Object& enemy = world.CreateObject("Enemy");
  enemy.AddComponent<SwitchOff>(log);
  // Added after the component that switches the object off, so the A in the log proves that
  // delivery carried on after the object went inactive.
  enemy.AddComponent<Receiver>(log, "");
  ClipDef clip{.length = 1, .events = Events({{0.5f, "A"}, {0.5f, "B"}, {0.75f, "C"}})};
  Animator& a = enemy.AddComponent<Animator>(Build(OneState(clip)));
  world.Step(1.f);
  EXPECT_EQ(log.Joined(), "off A");  // both receivers of A, then nothing more
  EXPECT_EQ(a.pose().state, "");

  log.calls.clear();
  enemy.SetActive(true);
  // The state is entered afresh and reaches 0.25 s. An empty log shows that B and C were not held
  // over from the interrupted step.
  world.Step(0.25f);
  EXPECT_EQ(a.pose().state, "Play");
  EXPECT_EQ(log.Joined(), "");
}

}  // namespace
}  // namespace animtest
