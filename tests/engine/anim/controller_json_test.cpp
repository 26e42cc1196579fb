// The content-file reader and the checks every controller definition passes.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller_json.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/anim/anim_fixture.h"

namespace animtest {
namespace {

using namespace engine::anim;

// Reads controllers from JSON text and from files, and checks both the finished controller and the
// error messages. This document uses each parameter type, event arguments of each kind,
// conditions, an exit time, blends and an any-state transition, and it serves the reader test as
// well as the file test. The reader hands back a result that holds either a controller or an error
// text starting with the path of the field at fault. The file loader adds the file's name to a
// failure and logs it. Names in the document become indices in the controller, so the checks below
// compare positions in its lists.
constexpr const char* kSkeleton = R"({
  "name": "Skeleton",
  "parameters": [
    {"name": "IsRun", "type": "bool"},
    {"name": "Speed", "type": "float", "default": 1.5},
    {"name": "Mode", "type": "int", "default": 2},
    {"name": "IsAttack", "type": "bool", "default": true},
    {"name": "IsDead", "type": "trigger"}
  ],
  "defaultState": "Attack",
  "states": [
    {"name": "Idle", "clip": {"length": 1, "loop": true},
     "transitions": [{"to": "Attack", "when": [{"param": "IsAttack", "equals": true}]}]},
    {"name": "Attack", "clip": {"length": 0.5, "loop": true, "speed": 2,
                                "events": [{"time": 0.375, "call": "TryFire_b"},
                                           {"time": 0.125, "call": "Volume", "float": 0.5},
                                           {"time": 0.5, "call": "Count", "int": 7},
                                           {"time": 0, "call": "Say", "string": "go"}]},
     "transitions": [{"to": "Idle", "when": [{"param": "IsAttack", "equals": false},
                                             {"param": "Speed", "greater": 1}, {"param": "Mode", "less": 3}],
                      "exitTime": 0.5, "blend": 0.25}]},
    {"name": "Die", "clip": {"length": 2}}
  ],
  "anyState": [{"to": "Die", "when": [{"param": "IsDead"}], "blend": 0.125}]
})";

// Checks the built controller piece by piece and then plays it, so a value that is read but not
// used at run time would show up as well.
TEST(ControllerJson, ReadsEveryPartOfTheFormat) {
  const ControllerResult result = ReadControllerJson(kSkeleton);
  ASSERT_TRUE(result) << result.error;
  // Refers into the controller that result owns, so result has to stay alive for the rest of the
  // test.
  const AnimatorController& c = *result.controller;
  EXPECT_EQ(c.name(), "Skeleton");
  ASSERT_EQ(c.parameters().size(), 5u);
  EXPECT_EQ(c.parameters()[1].kind, ParamKind::Float);
  // The default lies in the member that matches the parameter's kind: number for a float, integer
  // for an int, flag for a bool.
  EXPECT_FLOAT_EQ(c.parameters()[1].initial.number, 1.5f);
  EXPECT_EQ(c.parameters()[2].initial.integer, 2);
  EXPECT_TRUE(c.parameters()[3].initial.flag);
  EXPECT_EQ(c.parameters()[4].kind, ParamKind::Trigger);
  // Attack is second in the list of states, which gives index 1. The document names it as the
  // default state, so the reader must not simply take the first.
  EXPECT_EQ(c.defaultState(), 1);

  const State& attack = c.states()[1];
  EXPECT_TRUE(attack.loop);
  EXPECT_FLOAT_EQ(attack.speed, 2.f);
  // The event at time 0 is in two lists: here for entering the state, and in passEvents for each
  // time the loop comes round.
  ASSERT_EQ(attack.entryEvents.size(), 1u);
  // In a pass: by time, with the loop point (the event at 0, and the one at the length) last.
  std::string order;
  for (const ClipEvent& e : attack.passEvents) order += std::string(e.call.str()) + " ";
  EXPECT_EQ(order, "Volume TryFire_b Count Say ");
  ASSERT_EQ(attack.transitions.size(), 1u);
  const Transition& back = attack.transitions[0];
  // Idle is the first state, so the name in the document has been resolved to index 0.
  EXPECT_EQ(back.to, 0);
  EXPECT_EQ(back.when.size(), 3u);
  EXPECT_TRUE(back.hasExitTime);
  EXPECT_FLOAT_EQ(back.exitTime, 0.5f);
  EXPECT_FLOAT_EQ(back.blendSeconds, 0.25f);
  ASSERT_EQ(c.anyState().size(), 1u);
  EXPECT_EQ(c.anyState()[0].to, 2);

  // And it runs: the attack loop calls its receivers with their arguments.
  CallLog log;
  engine::World world;
  engine::Object& enemy = world.CreateObject("Skeleton");
  enemy.AddComponent<Receiver>(log, "");
  // IsAttack defaults to true, so the transition back to Idle stays shut and Attack keeps playing
  // through the steps below.
  Animator& animator = enemy.AddComponent<Animator>(result.controller);
  // Entering fires Say at 0, and the way to 0.25 s passes Volume at 0.125 s. TryFire_b at 0.375 s
  // is left for the next step.
  world.Step(0.125f);   // a quarter of a second into the clip, at speed 2
  world.Step(0.0625f);  // 0.375 s
  EXPECT_EQ(log.Joined(), "Say(go) Volume(0.5) TryFire_b");
  animator.SetTrigger("IsDead");
  // Die becomes the current state in this step although the transition blends over 0.125 s: the
  // blend affects the weights, not which state is current.
  world.Step(0.125f);
  EXPECT_EQ(animator.pose().state, "Die");
}

// Each row is a document that must be refused, with the start of the message it must give. Some
// have two problems, such as an unknown field beside an empty list of states, and so also fix
// which one is reported: there it is "layers", not the empty list.
TEST(ControllerJson, ErrorsNameTheFieldAndTheProblem) {
  // A one-state document with `extra` spliced into the state's object.
  const auto State = [](const std::string& extra) {
    return R"({"name": "T", "parameters": [{"name": "IsRun", "type": "bool"}, {"name": "Go", "type": "trigger"},
               {"name": "Mode", "type": "int"}],
               "states": [{"name": "A", )" +
           extra + "}]}";
  };
  struct Case {
    // A std::string because many rows are put together at run time, among them one with 100000
    // nested lists.
    std::string text;
    // The beginning of the message, not the whole of it, so a row can leave out details such as
    // what the parser says about broken JSON.
    const char* error;
  } cases[] = {
      {"{\"name\": ", "not valid JSON"},
      {"[1, 2]", "(document): is not an object"},
      {std::string(100000, '[') + std::string(100000, ']'),
       "nested deeper than 64 levels"},  // refused before anything walks it
      {R"({"states": []})", "name: is missing"},
      {R"({"name": "T", "states": []})", "states: is empty"},
      {R"({"name": "T", "states": {}})", "states: is not a list"},
      {R"({"name": "T", "states": [], "layers": []})", "layers: is not a known field here"},
      {R"({"name": 3, "states": []})", "name: is not a string"},
      {State(R"("clip": {"lenght": 1})"), "states[0].clip.lenght: is not a known field here"},
      {State(R"("clip": {})"), "states[0].clip.length: is missing"},
      {State(R"("clip": {"length": "1"})"), "states[0].clip.length: is not a number"},
      {State(R"("clip": {"length": 0})"), "states[0].clip.length: 0 is not a length in seconds above 0"},
      {State(R"("clip": {"length": 1e300})"), "states[0].clip.length: is out of range"},
      {State(R"("clip": {"length": 1, "loop": 1})"), "states[0].clip.loop: is not true or false"},
      {State(R"("clip": {"length": 1, "speed": -1})"),
       "states[0].clip.speed: -1 is not a speed of 0 or more"},
      {State(R"("clip": {"length": 1, "events": [{"time": 2, "call": "A"}]})"),
       "states[0].clip.events[0].time: 2 is outside the clip (0 … 1 s)"},
      {State(R"("clip": {"length": 1, "events": [{"time": 0.5, "call": ""}]})"),
       "states[0].clip.events[0].call: is empty"},
      {State(R"("clip": {"length": 1, "events": [{"time": 0.5}]})"),
       "states[0].clip.events[0].call: is missing"},
      {State(R"("clip": {"length": 1, "events": [{"time": 0.5, "call": "A", "int": 1, "float": 2}]})"),
       "states[0].clip.events[0]: has more than one argument"},
      {State(R"("clip": {"length": 1, "events": [{"time": 0.5, "call": "A", "int": 1.5}]})"),
       "states[0].clip.events[0].int: 1.5 is not a whole number"},
      {State(R"("clip": {"length": 1}, "transitions": [{"to": "Nowhere", "exitTime": 1}])"),
       "states[0].transitions[0].to: \"Nowhere\" is not a state of this controller"},
      {State(R"("clip": {"length": 1}, "transitions": [{"to": "A"}])"),
       "states[0].transitions[0]: has neither a condition nor an exit time"},
      {State(R"("clip": {"length": 1}, "transitions": [{"to": "A", "exitTime": 1.5}])"),
       "states[0].transitions[0].exitTime: 1.5 is past the end of the non-looping clip of \"A\""},
      {State(R"("clip": {"length": 1}, "transitions": [{"to": "A", "exitTime": 1, "blend": -1}])"),
       "states[0].transitions[0].blend: -1 is not a blend of 0 seconds or more"},
      {State(
           R"("clip": {"length": 1}, "transitions": [{"to": "A", "when": [{"param": "Sped", "greater": 1}]}])"),
       "states[0].transitions[0].when[0].param: \"Sped\" is not a declared parameter"},
      {State(
           R"("clip": {"length": 1}, "transitions": [{"to": "A", "when": [{"param": "IsRun", "greater": 1}]}])"),
       "states[0].transitions[0].when[0]: \"IsRun\" is a bool; a bool is only tested for equality"},
      {State(R"("clip": {"length": 1}, "transitions": [{"to": "A", "when": [{"param": "IsRun"}]}])"),
       "states[0].transitions[0].when[0]: \"IsRun\" is a bool; only a trigger is tested for being set"},
      {State(
           R"("clip": {"length": 1}, "transitions": [{"to": "A", "when": [{"param": "Go", "equals": true}]}])"),
       "states[0].transitions[0].when[0]: \"Go\" is a trigger; its only test is that it is set"},
      {State(
           R"("clip": {"length": 1}, "transitions": [{"to": "A", "when": [{"param": "Mode", "equals": 1.5}]}])"),
       "states[0].transitions[0].when[0].equals: 1.5 is not a whole number for the int \"Mode\""},
      {State(R"("clip": {"length": 1}, "transitions": [{"to": "A", "when": [{"param": "Mode", "less": 1,
               "greater": 0}]}])"),
       "states[0].transitions[0].when[0]: has more than one test"},
      {R"({"name": "T", "states": [{"name": "A", "clip": {"length": 1}}, {"name": "A", "clip": {"length": 1}}]})",
       "states[1].name: \"A\" is declared twice"},
      {R"({"name": "T", "states": [{"name": "A", "clip": {"length": 1}}], "defaultState": "Run"})",
       "defaultState: \"Run\" is not a state of this controller"},
      {R"({"name": "T", "parameters": [{"name": "P", "type": "vector"}], "states": []})",
       "parameters[0].type: \"vector\" is not a parameter type (bool, float, int or trigger)"},
      {R"({"name": "T", "parameters": [{"name": "P", "type": "trigger", "default": false}], "states": []})",
       "parameters[0].default: a trigger starts unset and takes no default"},
      {R"({"name": "T", "parameters": [{"name": "P", "type": "int", "default": 0.5}], "states": []})",
       "parameters[0].default: 0.5 is not a whole number"},
      {R"({"name": "T", "parameters": [{"name": "P", "type": "bool"}, {"name": "P", "type": "int"}], "states": []})",
       "parameters[1].name: \"P\" is declared twice"},
      {R"({"name": "T", "parameters": [{"name": "liquid", "type": "bool"}, {"name": "costarring", "type": "int"}],
          "states": []})",
       "parameters[1].name: \"costarring\" has the same hash as \"liquid\"; rename one"},
      {R"({"name": "T", "parameters": [{"name": "IsRun", "type": "bool"}],
          "states": [{"name": "A", "clip": {"length": 1}}],
          "anyState": [{"to": "A", "when": [{"param": "IsRun", "equals": true}]}]})",
       "anyState[0].when: an any-state transition needs a trigger condition"},
      {R"({"name": "T", "parameters": [{"name": "Go", "type": "trigger"}],
          "states": [{"name": "A", "clip": {"length": 1}}],
          "anyState": [{"to": "A", "when": [{"param": "Go"}], "exitTime": 0.5}]})",
       "anyState[0].exitTime: an any-state transition has no source state"},
  };
  for (const Case& c : cases) {
    const ControllerResult result = ReadControllerJson(c.text);
    // Cut to 200 characters so that a failure on the deeply nested row does not print 200000
    // brackets.
    EXPECT_FALSE(result) << c.text.substr(0, 200);
    // A search backwards from position 0 can match at the very start only, which makes this a test
    // for a prefix. It gives 0 on a match and npos otherwise.
    EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << "got: " << result.error << "\nwanted: " << c.error;
  }
}

// Gives a test a directory of its own under the test temp directory and removes it afterwards.
class ControllerFile : public ::testing::Test {
 protected:
  // Also fine for a test that wrote nothing, since remove_all does not treat a missing path as an
  // error.
  ~ControllerFile() override { std::filesystem::remove_all(dir); }
  // Creates the directory on first use and returns the full path, ready to pass to the loader.
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anyone opens the path. Binary mode keeps the size on disk equal to the size of the text,
    // which the size check in the test relies on.
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  // The running test's name is part of the path, so tests of this fixture running side by side do
  // not delete each other's files. It is read while the fixture is being constructed, when the
  // current test is already known.
  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) /
      ("anim-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

// Goes through one good file and three kinds of failure: content that breaks a rule, a file that
// does not exist, and one that is too large. All the failures come back as a false result with one
// error line logged, not as an exception.
TEST_F(ControllerFile, LoadsAFileAndLogsAFailureWithTheFilesName) {
  engine::LogCapture log;
  EXPECT_TRUE(LoadControllerFile(Write("skeleton.json", kSkeleton)));
  // Counted before the bad files are loaded, since the capture collects lines for the whole test.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  const ControllerResult bad = LoadControllerFile(Write("bad.json", R"({"name": "T", "states": []})"));
  EXPECT_FALSE(bad);
  // The field path and problem are the same as for text read directly, with the file's name in
  // front so the log shows where to look.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "bad.json: states: is empty"), 1);

  EXPECT_FALSE(LoadControllerFile(dir / "missing.json"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "missing.json: cannot be read"), 1);

  // 2 << 20 is 2097152 bytes, twice the limit of 1048576. Blanks alone would not be valid JSON
  // either, so the message about the size shows that the limit is applied before the text is
  // parsed.
  EXPECT_FALSE(LoadControllerFile(Write("huge.json", std::string(2 << 20, ' '))));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "huge.json: is 2097152 bytes, more than the 1048576"), 1);
}

}  // namespace
}  // namespace animtest
