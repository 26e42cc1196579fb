// Parameters, triggers, transitions, exit times, any-state transitions, blends and time.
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

// Drives animators through a test world in fixed time steps and checks their parameters, current
// state and pose. A test builds a controller from a definition, puts an animator on a new object,
// sets parameters, steps the world and reads the result back. The first step both enters the
// default state, the first one listed in these definitions, and advances it. A step that takes a
// transition leaves the new state at time 0, so its clip starts moving in the following step. Most
// lengths are binary fractions, so sums such as 0.25 + 0.125 land exactly on the exit times under
// test.
ClipDef Loop(float length = 1) {
  return {.length = length, .loop = true};
}
ClipDef Once(float length = 1) {
  return {.length = length, .loop = false};
}

class AnimatorTest : public ::testing::Test {
 protected:
  // The time scale is set through a static call and outlives the fixture. Putting it back to 1
  // here, even after a failed assertion, keeps a test that froze time from freezing the ones that
  // run after it.
  ~AnimatorTest() override { engine::Time::SetTimeScale(1); }

  // Builds a new controller on each call, so two animators made from the same definition do not
  // share one. Tests that need sharing pass first.controller() to AddComponent instead. The
  // returned reference points into the fixture's world, which lives as long as the test.
  Animator& Animate(const ControllerDef& def, std::string_view name = "Model") {
    engine::Object& object = world.CreateObject(name);
    return object.AddComponent<Animator>(Build(def));
  }
  // Gives an empty string when no state is current: without a controller, while the animator is
  // disabled, or while its object is inactive.
  std::string State(const Animator& a) const { return std::string(a.pose().state); }

  engine::World world;
};

// Idle, Run and Hit with one parameter of each kind.
ControllerDef Rig() {
  // Speed and Mode start at non-zero values, so a getter that returned zero instead of the
  // declared default would be caught. Hit lasts 0.5 s and leaves at exit time 1, its very end,
  // without needing a condition.
  return {.name = "Rig",
          .parameters = {{"IsRun", ParamKind::Bool, 0},
                         {"Speed", ParamKind::Float, 0.5},
                         {"Mode", ParamKind::Int, 2},
                         {"IsGetHit", ParamKind::Trigger}},
          .states = {{"Idle", Loop(), {{.to = "Run", .when = {When::Bool("IsRun", true)}}}},
                     {"Run", Loop(), {{.to = "Idle", .when = {When::Bool("IsRun", false)}}}},
                     {"Hit", Once(0.5f), {{.to = "Idle", .exitTime = 1.f}}}},
          .anyState = {{.to = "Hit", .when = {When::Trigger("IsGetHit")}}}};
}

// All three expected values have the top bit set, so the cast compares them as bit patterns even
// if the hash is returned as a signed integer.
TEST(StringToHash, IsThirtyTwoBitFnv1aOfTheUtf8Name) {
  EXPECT_EQ(static_cast<unsigned>(Animator::StringToHash("")), 0x811c9dc5u);
  EXPECT_EQ(static_cast<unsigned>(Animator::StringToHash("a")), 0xe40c292cu);
  EXPECT_EQ(static_cast<unsigned>(Animator::StringToHash("foobar")), 0xbf9cf968u);
  // The view covers only the first five characters of the literal, so the hash must go by the
  // view's length and not run on to the terminator. The static_assert also requires hashing to
  // work at compile time.
  static_assert(StringToHash("IsRun") == StringToHash(std::string_view("IsRunning", 5)));
}

// Writes by name and reads by hash, and the other way round, to show that both reach the same
// slot. A trigger has no getter of its own here: GetBool tells whether it is set.
TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndAreSetAndReadByNameOrByHash) {
  Animator& a = Animate(Rig());
  EXPECT_FALSE(a.GetBool("IsRun"));
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.5f);
  EXPECT_EQ(a.GetInteger("Mode"), 2);

  a.SetBool("IsRun", true);
  a.SetFloat(Animator::StringToHash("Speed"), 1.25f);
  a.SetInteger("Mode", -3);
  a.SetTrigger(Animator::StringToHash("IsGetHit"));
  EXPECT_TRUE(a.GetBool(Animator::StringToHash("IsRun")));
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1.25f);
  EXPECT_EQ(a.GetInteger(Animator::StringToHash("Mode")), -3);
  EXPECT_TRUE(a.GetBool("IsGetHit"));
  a.ResetTrigger("IsGetHit");
  EXPECT_FALSE(a.GetBool("IsGetHit"));
  EXPECT_TRUE(a.HasParameter(Animator::StringToHash("Mode")));
  EXPECT_FALSE(a.HasParameter(Animator::StringToHash("Nope")));
}

// Two animators on one controller misuse the same two names over five frames, twenty bad writes in
// all, and two warnings come out. The record of what was already reported must therefore be shared
// through the controller, not kept per animator.
TEST_F(AnimatorTest, AnUndeclaredOrMiskindedParameterIsIgnoredWithOneWarningPerNamePerController) {
  LogCapture log;
  Animator& first = Animate(Rig(), "First");
  const auto shared = first.controller();
  Animator& second = world.CreateObject("Second").AddComponent<Animator>(shared);
  for (int frame = 0; frame < 5; ++frame) {
    for (Animator* a : {&first, &second}) {
      a->SetBool("IsDancing", true);
      a->SetFloat("IsRun", 3.f);  // a bool, not a float
      EXPECT_FALSE(a->GetBool("IsDancing"));
    }
    world.Step(0.1f);
  }
  EXPECT_FALSE(first.GetBool("IsRun"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"IsDancing\": it is not declared"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"IsRun\": it is a bool, not a float"), 1);
  // The total also proves that the GetBool calls on the undeclared name add no warning of their
  // own.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);

  // Another controller warns again, by hash when no name was given.
  Animator& other = Animate(Rig(), "Other");
  // With only a hash to go by, the message has to print the hash instead of the name.
  other.SetInteger(Animator::StringToHash("IsDancing"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "SetInteger of parameter hash 0x"), 1);
}

// A null controller is accepted: setters do nothing, getters return the default, and stepping the
// world is harmless. The single captured line covers the whole loop, so the parameter calls add no
// warnings beside the one about the controller.
TEST_F(AnimatorTest, WithoutAControllerItWarnsOnceAndDoesNothing) {
  LogCapture log;
  Animator& a = world.CreateObject("Broken").AddComponent<Animator>(nullptr);
  for (int i = 0; i < 4; ++i) {
    a.SetBool("IsRun", true);
    a.SetTrigger(Animator::StringToHash("IsDead"));
    world.Step(0.25f);
  }
  EXPECT_FALSE(a.GetBool("IsRun"));
  EXPECT_EQ(State(a), "");
  EXPECT_FALSE(a.IsInState(StringToHash("Idle")));
  EXPECT_EQ(log.Count(LogLevel::Warning, "animator on 'Broken': no controller"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

// GetBool right after the step shows that taking the transition clears the trigger.
TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesItExactlyOnce) {
  Animator& a = Animate(Rig());
  world.Step(0.25f);
  a.SetTrigger("IsGetHit");
  world.Step(0.25f);
  EXPECT_EQ(State(a), "Hit");
  EXPECT_FALSE(a.GetBool("IsGetHit"));
  // Hit plays its 0.5 s, goes back to Idle and stays there: the trigger fired once.
  world.Step(0.25f);
  // Hit entered at 0, the step before brought it to 0.25 s, and this one reaches 0.5 s, normalised
  // time 1, where the exit time lets it go. Were the trigger still set, the eight steps below
  // would throw the state back into Hit.
  world.Step(0.25f);
  EXPECT_EQ(State(a), "Idle");
  for (int i = 0; i < 8; ++i) world.Step(0.25f);
  EXPECT_EQ(State(a), "Idle");
}

// Locked has no transition that tests Open, so the trigger waits there through ten steps.
// Unlocking then takes two steps to reach Opened, because an animator takes at most one transition
// per step, even when the next one is already satisfied.
TEST_F(AnimatorTest, AnUnusedTriggerStaysSetUntilATransitionTakesItOrItIsReset) {
  ControllerDef def{.name = "Door",
                    .parameters = {{"Open", ParamKind::Trigger}, {"Unlocked", ParamKind::Bool}},
                    .states = {{"Locked", Loop(), {{.to = "Shut", .when = {When::Bool("Unlocked", true)}}}},
                               {"Shut", Loop(), {{.to = "Opened", .when = {When::Trigger("Open")}}}},
                               {"Opened", Loop()}}};
  Animator& a = Animate(def);
  a.SetTrigger("Open");
  for (int i = 0; i < 10; ++i) world.Step(0.25f);
  EXPECT_EQ(State(a), "Locked");
  EXPECT_TRUE(a.GetBool("Open"));
  a.SetBool("Unlocked", true);
  world.Step(0.25f);  // Locked → Shut
  world.Step(0.25f);  // Shut → Opened, on the trigger set long before
  EXPECT_EQ(State(a), "Opened");
  EXPECT_FALSE(a.GetBool("Open"));

  Animator& b = Animate(def, "Other");
  // Setting and resetting before any step leaves nothing behind: the second animator gets as far
  // as Shut and stops there.
  b.SetTrigger("Open");
  b.ResetTrigger("Open");
  b.SetBool("Unlocked", true);
  for (int i = 0; i < 3; ++i) world.Step(0.25f);
  EXPECT_EQ(State(b), "Shut");
}

// Each row gets its own controller with one conditional transition, so a row passes or fails on
// that condition alone. Greater and Less are strict: a Speed of 0.5 satisfies neither against 0.5.
TEST_F(AnimatorTest, TransitionsTestEveryConditionKind) {
  struct Case {
    const char* label;
    ConditionDef condition;
    // Runs before the first step. The rows that leave it empty test the parameter's default, such
    // as Mode 2 being equal to 2.
    void (*set)(Animator&);
    bool moves;
  } cases[] = {
      {"bool equals true, set", When::Bool("IsRun", true), [](Animator& a) { a.SetBool("IsRun", true); },
       true},
      {"bool equals true, unset", When::Bool("IsRun", true), [](Animator&) {}, false},
      {"bool equals false, default", When::Bool("IsRun", false), [](Animator&) {}, true},
      {"float greater, above", When::Greater("Speed", 0.5), [](Animator& a) { a.SetFloat("Speed", 0.75f); },
       true},
      {"float greater, equal", When::Greater("Speed", 0.5), [](Animator&) {}, false},
      {"float less, below", When::Less("Speed", 0.5), [](Animator& a) { a.SetFloat("Speed", 0.25f); }, true},
      {"float less, equal", When::Less("Speed", 0.5), [](Animator&) {}, false},
      {"float equals", When::Equals("Speed", 0.1), [](Animator& a) { a.SetFloat("Speed", 0.1f); }, true},
      {"int greater, above", When::Greater("Mode", 2), [](Animator& a) { a.SetInteger("Mode", 3); }, true},
      {"int greater, equal", When::Greater("Mode", 2), [](Animator&) {}, false},
      {"int less, below", When::Less("Mode", 2), [](Animator& a) { a.SetInteger("Mode", 1); }, true},
      {"int equals", When::Equals("Mode", 2), [](Animator&) {}, true},
      {"int equals, other", When::Equals("Mode", 2), [](Animator& a) { a.SetInteger("Mode", 3); }, false},
      {"trigger set", When::Trigger("Go"), [](Animator& a) { a.SetTrigger("Go"); }, true},
      {"trigger unset", When::Trigger("Go"), [](Animator&) {}, false},
  };
  for (const Case& c : cases) {
    ControllerDef def{.name = c.label,
                      .parameters = {{"IsRun", ParamKind::Bool},
                                     {"Speed", ParamKind::Float, 0.5},
                                     {"Mode", ParamKind::Int, 2},
                                     {"Go", ParamKind::Trigger}},
                      .states = {{"From", Loop(), {{.to = "To", .when = {c.condition}}}}, {"To", Loop()}}};
    Animator& a = Animate(def, c.label);
    c.set(a);
    // One step is enough, since the default state is entered and its transitions are tested in the
    // same step. Animators from earlier rows stay in the world and step along, but only the newest
    // is checked.
    world.Step(0.125f);
    EXPECT_EQ(State(a), c.moves ? "To" : "From") << c.label;
  }
}

// Fire holds while IsAttack does not, so the transition stays shut and must leave the trigger
// alone. Clearing it while testing conditions would lose the shot once IsAttack turns true.
TEST_F(AnimatorTest, EveryConditionOfATransitionMustHold) {
  ControllerDef def{
      .name = "Both",
      .parameters = {{"IsAttack", ParamKind::Bool}, {"Fire", ParamKind::Trigger}},
      .states = {
          {"Idle", Loop(), {{.to = "Shoot", .when = {When::Bool("IsAttack", true), When::Trigger("Fire")}}}},
          {"Shoot", Loop()}}};
  Animator& a = Animate(def);
  a.SetTrigger("Fire");
  world.Step(0.125f);
  EXPECT_EQ(State(a), "Idle");
  EXPECT_TRUE(a.GetBool("Fire"));  // not consumed: the transition was not taken
  a.SetBool("IsAttack", true);
  world.Step(0.125f);
  EXPECT_EQ(State(a), "Shoot");
}

// Attack has an exit time and no condition, so it leaves as soon as 0.25 + 0.25 + 0.25 reaches
// 0.75. Idle needs both its condition and its exit time, so setting IsRun at 0.25 does not move it
// before 0.5.
TEST_F(AnimatorTest, AnExitTimeHoldsTheTransitionUntilThatNormalisedTime) {
  ControllerDef def{
      .name = "Exit",
      .parameters = {{"IsRun", ParamKind::Bool}},
      .states = {{"Attack", Once(), {{.to = "Idle", .exitTime = 0.75f}}},
                 {"Idle", Loop(), {{.to = "Run", .when = {When::Bool("IsRun", true)}, .exitTime = 0.5f}}},
                 {"Run", Loop()}}};
  Animator& a = Animate(def);
  world.Step(0.25f);
  world.Step(0.25f);
  EXPECT_EQ(State(a), "Attack");
  world.Step(0.25f);
  EXPECT_EQ(State(a), "Idle");

  // In a looping state the exit time comes round in every pass: the run waits for half-way.
  world.Step(0.25f);  // Idle at 0.25
  a.SetBool("IsRun", true);
  world.Step(0.125f);  // 0.375
  EXPECT_EQ(State(a), "Idle");
  world.Step(0.125f);  // 0.5
  EXPECT_EQ(State(a), "Run");
}

// The exit time opens the transition from that point to the end of the pass, and it closes again
// when the next pass begins. The first animator gets its parameter before the window, the second
// one inside it.
TEST_F(AnimatorTest, ALoopingExitTimeIsReachedInEveryPassAndInTheStepThatWraps) {
  ControllerDef def{
      .name = "Pass",
      .parameters = {{"Go", ParamKind::Bool}},
      .states = {{"Idle", Loop(), {{.to = "Next", .when = {When::Bool("Go", true)}, .exitTime = 0.5f}}},
                 {"Next", Loop()}}};
  Animator& late = Animate(def, "Late");
  Animator& wrap = Animate(def, "Wrap");
  for (int i = 0; i < 5; ++i) world.Step(0.25f);  // second pass, at 0.25
  late.SetBool("Go", true);
  world.Step(0.125f);  // 0.375 of the second pass: waits
  EXPECT_EQ(State(late), "Idle");
  world.Step(0.125f);
  EXPECT_EQ(State(late), "Next");
  EXPECT_EQ(State(wrap), "Idle");
  // A step from 0.5 past the end: the window of this pass is left in the same step.
  wrap.SetBool("Go", true);
  // Runs from 0.5 to 1.25, which is 0.25 of the next pass. Looking only at where the step ends
  // would find 0.25, below the exit time of 0.5, and miss that the window was open on the way.
  world.Step(0.75f);
  EXPECT_EQ(State(wrap), "Next");
}

// Covers the order of the tests, any-state transitions before those of the current state, and the
// case where the target is already current.
TEST_F(AnimatorTest, AnyStateTriggersLeaveWhateverStateIsCurrentFirstAndMayRestartIt) {
  Animator& a = Animate(Rig());
  a.SetBool("IsRun", true);
  world.Step(0.25f);
  EXPECT_EQ(State(a), "Run");
  a.SetTrigger("IsGetHit");
  a.SetBool("IsRun", false);  // Run's own transition holds too; the any-state one goes first
  world.Step(0.25f);
  EXPECT_EQ(State(a), "Hit");
  world.Step(0.25f);
  EXPECT_FLOAT_EQ(a.pose().normalizedTime, 0.5f);
  a.SetTrigger("IsGetHit");
  // Hit would be at 0.375 of its 0.5 s, normalised 0.75, so the 0 below can only come from
  // entering it again.
  world.Step(0.125f);  // a second hit restarts the hit
  EXPECT_EQ(State(a), "Hit");
  EXPECT_FLOAT_EQ(a.pose().normalizedTime, 0.f);
}

// The new state is current from the step that takes the transition, at weight 0, while the old one
// moves on as the previous state. Idle lasts 2 s and Run 1 s, so the two clocks advance at
// different normalised rates.
TEST_F(AnimatorTest, ABlendKeepsThePreviousStatePlayingWhileTheNewOnesWeightRises) {
  ControllerDef def{.name = "Blend",
                    .parameters = {{"IsRun", ParamKind::Bool}, {"Hit", ParamKind::Trigger}},
                    .states = {{"Idle",
                                Loop(2),
                                {{.to = "Run", .when = {When::Bool("IsRun", true)}, .blendSeconds = 0.5f}}},
                               {"Run", Loop()},
                               {"Hit", Loop()}},
                    .anyState = {{.to = "Hit", .when = {When::Trigger("Hit")}, .blendSeconds = 0.5f}}};
  Animator& a = Animate(def);
  world.Step(0.5f);
  EXPECT_FALSE(a.pose().blending());
  EXPECT_FLOAT_EQ(a.pose().blendWeight, 1.f);
  a.SetBool("IsRun", true);
  world.Step(0.5f);
  AnimPose pose = a.pose();
  EXPECT_EQ(pose.state, "Run");
  EXPECT_EQ(pose.stateHash, StringToHash("Run"));
  EXPECT_EQ(pose.previousState, "Idle");
  EXPECT_EQ(pose.previousStateHash, StringToHash("Idle"));
  EXPECT_FLOAT_EQ(pose.previousNormalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(pose.blendWeight, 0.f);
  // Half of the 0.5 s blend gives weight 0.5. Run moves by 0.25, Idle by 0.25 / 2 from 0.5 to
  // 0.625.
  world.Step(0.25f);
  pose = a.pose();
  EXPECT_FLOAT_EQ(pose.normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(pose.previousNormalizedTime, 0.625f);
  EXPECT_FLOAT_EQ(pose.blendWeight, 0.5f);
  world.Step(0.25f);
  EXPECT_FALSE(a.pose().blending());
  EXPECT_TRUE(a.IsInState(StringToHash("Run")));

  // A transition in the middle of a blend blends from the current state; the older one is dropped.
  a.SetBool("IsRun", false);
  a.SetTrigger("Hit");
  world.Step(0.125f);
  world.Step(0.125f);
  // Hit is 0.125 s into its own blend from Run. The next step brings it to 0.25 and restarts it,
  // so Hit then stands as both current and previous state, and Run is gone from the pose.
  a.SetTrigger("Hit");
  world.Step(0.125f);
  pose = a.pose();
  EXPECT_EQ(pose.state, "Hit");
  EXPECT_EQ(pose.previousState, "Hit");
  EXPECT_FLOAT_EQ(pose.previousNormalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(pose.blendWeight, 0.f);
}

// At scale 0 the clip keeps its position and no transition is taken, though the trigger would
// allow one. The trigger is kept and acts in the first step after time moves again, even at half
// speed.
TEST_F(AnimatorTest, TimeScaleZeroFreezesTimeTransitionsAndTriggers) {
  Animator& a = Animate(Rig());
  world.Step(0.25f);
  engine::Time::SetTimeScale(0);
  a.SetTrigger("IsGetHit");
  for (int i = 0; i < 4; ++i) world.Step(0.25f);
  EXPECT_EQ(State(a), "Idle");
  EXPECT_FLOAT_EQ(a.pose().normalizedTime, 0.25f);
  EXPECT_TRUE(a.GetBool("IsGetHit"));
  engine::Time::SetTimeScale(0.5f);
  world.Step(0.25f);
  EXPECT_EQ(State(a), "Hit");
}

// Sets a parameter from its every-frame callback, which runs before the animator's late step.
class Driver : public engine::Component {
 public:
  explicit Driver(Animator& animator) : animator_(animator) {}
  // Runs inside world.Step, so the parameter changes during the frame and not before it.
  void OnUpdate() override { animator_->SetBool("IsRun", true); }

 private:
  engine::Ref<Animator> animator_;
};

// The driver is added after the animator, yet its write is seen in the same step: the result rests
// on updates coming before the late step, not on the order of the components.
TEST_F(AnimatorTest, AParameterSetInTheFramesUpdateIsSeenInTheSameFrame) {
  Animator& a = Animate(Rig());
  a.object().AddComponent<Driver>(a);
  world.Step(0.25f);
  EXPECT_EQ(State(a), "Run");
}

// Disabling clears the current state and puts the parameters back to their defaults at once,
// without waiting for a step.
TEST_F(AnimatorTest, ADisabledAnimatorDoesNotAdvanceAndStartsAfreshWhenEnabledAgain) {
  Animator& a = Animate(Rig());
  a.SetBool("IsRun", true);
  world.Step(0.25f);
  world.Step(0.25f);
  ASSERT_EQ(State(a), "Run");
  a.SetEnabled(false);
  EXPECT_EQ(State(a), "");
  EXPECT_FALSE(a.GetBool("IsRun"));  // back to its default
  // Writes to a disabled animator are kept. Enabling must not reset the parameters again, or the
  // state would stay Idle after the step below.
  a.SetBool("IsRun", true);
  for (int i = 0; i < 4; ++i) world.Step(0.25f);
  EXPECT_EQ(State(a), "");
  a.SetEnabled(true);
  world.Step(0.25f);
  EXPECT_EQ(State(a), "Run");  // entered Idle, then ran on the parameter set while disabled
  EXPECT_FLOAT_EQ(a.pose().normalizedTime, 0.f);

  // Switching the whole object off empties the pose just as disabling the component does.
  a.object().SetActive(false);
  EXPECT_EQ(State(a), "");
}

}  // namespace
}  // namespace animtest
