// Sampling rigs: keys interpolated within a pass, a looping clip closing from its last key back to
// its first, a clip that does not loop holding its end, blends mixing two states by the pose's weight,
// and model-space poses built parents first.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/hash.h"
#include "engine/anim/rig.h"
#include "engine/core/transform.h"

namespace animtest {
namespace {

using namespace engine::anim;

// An arm of two bones: the upper one turns about Z in the clips, the lower one hangs from it.
Rig Arm() {
  Rig rig;
  rig.bones = {{"Upper", -1, {0.f, 1.f, 0.f}}, {"Lower", 0, {0.f, -0.5f, 0.f}}};
  return rig;
}

RigClip Swing(std::string name, bool loop, std::vector<float> times, std::vector<float> degrees) {
  RigClip clip;
  clip.state = name;
  clip.stateHash = StringToHash(name);
  clip.length = 2.f;
  clip.loop = loop;
  RigTrack track;
  for (std::size_t i = 0; i < times.size(); ++i) {
    track.times.push_back(times[i]);
    track.rotations.push_back(engine::EulerToQuat({0.f, 0.f, degrees[i]}));
  }
  clip.tracks = {track};
  clip.trackOfBone = {0, -1};
  return clip;
}

float AngleZ(const glm::quat& q) {
  return glm::degrees(2.f * std::atan2(q.z, q.w));
}

TEST(RigSampling, KeysInterpolateWithinAPassAndLoopsCloseBackToTheirFirstKey) {
  const Rig rig = Arm();
  RigClips clips;
  clips.clips = {Swing("Loop", true, {0.f, 1.f}, {0.f, 40.f}),
                 Swing("Once", false, {0.5f, 1.f}, {10.f, 40.f})};
  struct Case {
    const char* state;
    float normalizedTime;
    float degrees;
  } cases[] = {
      {"Loop", 0.25f, 20.f},  // 0.5 s: half-way from 0 to 40
      {"Loop", 0.5f, 40.f},   // on the last key
      {"Loop", 0.75f, 20.f},  // 1.5 s: half-way back from the last key to the first over the pass's end
      {"Loop", 2.25f, 20.f},  // the third pass, as the first
      {"Once", 0.1f, 10.f},   // before the first key: held at it
      {"Once", 0.375f, 25.f}, {"Once", 3.f, 40.f},  // past the end: held at the last key, no wrap
  };
  std::vector<BoneTransform> out(2);
  for (const Case& c : cases) {
    AnimPose pose;
    pose.state = c.state;
    pose.stateHash = StringToHash(c.state);
    pose.normalizedTime = c.normalizedTime;
    SampleRig(rig, clips, pose, out);
    EXPECT_NEAR(AngleZ(out[0].rotation), c.degrees, 1e-3f) << c.state << " at " << c.normalizedTime;
    EXPECT_FLOAT_EQ(out[1].position.y, -0.5f) << "a bone without a track stays at rest";
  }
}

TEST(RigSampling, ABlendMixesThePreviousStateByThePosesWeightAndAStateWithoutAClipIsAtRest) {
  const Rig rig = Arm();
  RigClips clips;
  clips.clips = {Swing("A", true, {0.f}, {0.f}), Swing("B", true, {0.f}, {80.f})};
  AnimPose pose;
  pose.state = "B";
  pose.stateHash = StringToHash("B");
  pose.previousState = "A";
  pose.previousStateHash = StringToHash("A");
  pose.blendWeight = 0.25f;
  std::vector<BoneTransform> out(2);
  SampleRig(rig, clips, pose, out);
  EXPECT_NEAR(AngleZ(out[0].rotation), 20.f, 1e-3f);

  pose.state = "NoClip";
  pose.stateHash = StringToHash("NoClip");
  pose.previousState = {};
  SampleRig(rig, clips, pose, out);
  EXPECT_NEAR(AngleZ(out[0].rotation), 0.f, 1e-4f);
}

TEST(RigSampling, ModelSpaceCarriesEachBoneWithItsParent) {
  Rig rig = Arm();
  std::vector<BoneTransform> local = {{{0.f, 1.f, 0.f}, engine::EulerToQuat({0.f, 0.f, 90.f})},
                                      {{0.f, -0.5f, 0.f}, {1.f, 0.f, 0.f, 0.f}}};
  std::vector<BoneTransform> model(2);
  ComposeRig(rig, local, model);
  // The upper bone turned a quarter about Z swings the lower one from below it to its side.
  EXPECT_NEAR(model[1].position.x, 0.5f, 1e-5f);
  EXPECT_NEAR(model[1].position.y, 1.f, 1e-5f);
  EXPECT_NEAR(AngleZ(model[1].rotation), 90.f, 1e-3f);
}

}  // namespace
}  // namespace animtest
