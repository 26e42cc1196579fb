// The rig file reader: a small valid model, then one fault at a time (bad parents, cycles, clips that
// are missing or name no state, numbers out of range), each refused with its field and its place in
// the text, and a file that cannot be read, refused with its name in the log.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "engine/anim/hash.h"
#include "engine/anim/rig_json.h"
#include "engine/core/log.h"

namespace animtest {
namespace {

using namespace engine::anim;

// Bones listed children first, so the reader must reorder them.
constexpr std::string_view kValid = R"({
  "controller": {"name": "Crab", "states": [
    {"name": "Idle", "clip": {"length": 1, "loop": true}},
    {"name": "Pinch", "clip": {"length": 0.5}}]},
  "rig": {
    "scale": 2,
    "materials": [{"name": "shell", "colour": [0.8, 0.2, 0.1]}],
    "bones": [
      {"name": "Claw", "parent": "Body", "position": [0.5, 0, 0],
       "shape": {"type": "box", "size": [0.2, 0.1, 0.1], "material": "shell"}},
      {"name": "Body", "position": [0, 0.3, 0],
       "shape": {"type": "sphere", "size": [0.6, 0.3, 0.5], "material": "shell"}}]
  },
  "clips": [
    {"state": "Idle", "tracks": []},
    {"state": "Pinch", "tracks": [{"bone": "Claw", "keys": [
      {"time": 0, "rotate": [0, 0, 0]}, {"time": 0.5, "rotate": [0, 30, 0], "move": [0, 0.1, 0]}]}]}
  ]
})";

// Swaps the first occurrence of from in kValid for to, so each faulty file differs from the valid
// one in a single place. If from is not there, the test is failed and the text comes back
// unchanged; without that check a later edit of kValid could leave a case testing nothing.
std::string With(std::string_view from, std::string_view to) {
  std::string text(kValid);
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The expected values are twice those in the file because the scale is 2: a height of 0.3 becomes
// 0.6, a box width of 0.2 becomes 0.4 and a key's move of 0.1 becomes 0.2.
TEST(RigJson, AValidFileGivesParentsFirstScaledBonesAndAClipPerState) {
  const RigResult result = ReadRigJson(kValid);
  // An assertion that ends the test here, since result.model is dereferenced on the next line.
  ASSERT_TRUE(result) << result.error;
  const Rig& rig = result.model->rig;
  ASSERT_EQ(rig.bones.size(), 2u);
  EXPECT_EQ(rig.bones[0].name, "Body");
  // Claw stands first in the file but second in the rig, and its parent index points at Body's new
  // place, 0.
  EXPECT_EQ(rig.bones[1].parent, 0);
  EXPECT_FLOAT_EQ(rig.bones[0].position.y, 0.6f);  // scaled by 2
  EXPECT_FLOAT_EQ(rig.bones[1].look.size.x, 0.4f);
  const RigClip* pinch = result.model->clips.Find(StringToHash("Pinch"));
  ASSERT_NE(pinch, nullptr);
  EXPECT_FLOAT_EQ(pinch->length, 0.5f);  // the state's own length
  EXPECT_FALSE(pinch->loop);
  // The track names Claw, which is bone 1 after the reordering, so the lookup has to use the
  // sorted index and not the file's.
  EXPECT_EQ(pinch->trackOfBone[1], 0);
  EXPECT_FLOAT_EQ(pinch->tracks[0].translations[0].y, 0.f) << "a key without a move stays at rest";
  EXPECT_FLOAT_EQ(pinch->tracks[0].translations[1].y, 0.2f);
}

TEST(RigJson, EachFaultIsRefusedWithItsFieldAndPlace) {
  struct Case {
    std::string_view from, to, error;
  } cases[] = {
      {R"("parent": "Body")", R"("parent": "Tail")",
       R"(line 9, column 34: rig.bones[0].parent: "Tail" is not a bone)"},
      {R"("position": [0, 0.3, 0],)", R"("parent": "Claw", "position": [0, 0.3, 0],)",
       "rig.bones[0].parent: bone \"Claw\" is its own ancestor (the parents form a cycle)"},
      {R"("parent": "Body")", R"("parent": "Claw")",
       "rig.bones[0].parent: bone \"Claw\" is its own ancestor"},
      {R"({"state": "Idle", "tracks": []},)", "", "clips: state \"Idle\" of the controller has no clip"},
      {R"("state": "Idle")", R"("state": "Sleep")",
       R"(clips[0].state: "Sleep" is not a state of the controller)"},
      {R"("state": "Idle")", R"("state": "Pinch")", R"(clips[1].state: "Pinch" has a clip already)"},
      {R"([0.2, 0.1, 0.1])", "[0.2, -0.1, 0.1]", "rig.bones[0].shape.size[1]: is not above 0"},
      {R"([0.2, 0.1, 0.1])", "[0.2, 1e39, 0.1]", "rig.bones[0].shape.size[1]: is out of range"},
      {R"([0.2, 0.1, 0.1])", R"([0.2, "thin", 0.1])", "rig.bones[0].shape.size[1]: is not a number"},
      {R"([0.2, 0.1, 0.1])", "[0.2, 0.1]", "rig.bones[0].shape.size: is not a list of three numbers"},
      {"[0.8, 0.2, 0.1]", "[1.8, 0.2, 0.1]", "rig.materials[0].colour[0]: is not in 0 … 1"},
      {R"("scale": 2)", R"("scale": 0)", "rig.scale: is not above 0"},
      {R"({"time": 0.5, "rotate")", R"({"time": 0.75, "rotate")", "is outside the clip's 0 … 0.5 seconds"},
      {R"({"time": 0.5, "rotate")", R"({"time": 0, "rotate")", "does not come after the key before it"},
      {R"("type": "box")", R"("type": "blob")", R"("blob" is not a shape)"},
      {R"("material": "shell"}},)", R"("material": "chalk"}},)",
       R"("chalk" is not one of the rig's materials)"},
      {R"("bone": "Claw")", R"("bone": "Claw", "weight": 1)",
       "clips[1].tracks[0].weight: is not a known field here"},
      {R"("name": "Crab", )", "", "line 2, column 17: controller.name: is missing"},
      {R"("length": 0.5)", R"("length": -1)", "controller.states[1].clip.length"},
  };
  for (const Case& c : cases) {
    // The edited text is a temporary that is gone after this statement, so the result is checked
    // through its own error string.
    const RigResult result = ReadRigJson(With(c.from, c.to));
    EXPECT_FALSE(result) << c.to;
    // A substring is looked for, so a case may give the whole message or just the part that
    // matters to it.
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.to << " gave: " << result.error;
    // Searching backwards from position 0 can match only at the very start, so this holds the
    // message to opening with its place.
    EXPECT_EQ(result.error.rfind("line ", 0), 0u) << "no place in: " << result.error;
  }
}

// One bone over the limit is enough. The clips still name Claw, which this rig no longer has, so
// the test also needs the count to be reported ahead of the unknown bone.
TEST(RigJson, ARigOfMoreThan256BonesIsRefused) {
  std::string bones;
  // The separator goes before each bone but the first, since JSON allows no trailing comma.
  // Doubled braces in the format string come out as single ones.
  for (int i = 0; i < 257; ++i)
    bones += fmt::format("{}{{\"name\": \"B{}\", \"position\": [0, 0, 0]}}", i ? ", " : "", i);
  // The text to replace spans both bones and must match kValid to the space and line break, or
  // With fails the test.
  const std::string text = With(
      R"({"name": "Claw", "parent": "Body", "position": [0.5, 0, 0],
       "shape": {"type": "box", "size": [0.2, 0.1, 0.1], "material": "shell"}},
      {"name": "Body", "position": [0, 0.3, 0],
       "shape": {"type": "sphere", "size": [0.6, 0.3, 0.5], "material": "shell"}})",
      bones);
  const RigResult result = ReadRigJson(text);
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("rig.bones: has 257 bones, more than the 256"), std::string::npos)
      << result.error;
}

TEST(RigJson, TextThatIsNotJsonSaysWhere) {
  const RigResult result = ReadRigJson("{\n  \"rig\": [1, 2,\n}");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("line 3, column 1"), std::string::npos) << result.error;
}

TEST(RigJson, AFileThatCannotBeReadIsLoggedWithItsName) {
  // The capture has to exist before the load, because the message is logged during the call.
  engine::LogCapture log;
  const RigResult result = LoadRigFile("/nonexistent-content/enemies/crab.json");
  EXPECT_FALSE(result);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "rig /nonexistent-content/enemies/crab.json"), 1);
}

}  // namespace
}  // namespace animtest
