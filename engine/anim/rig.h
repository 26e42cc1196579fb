#pragma once
// Articulated bodies posed from keyframed clips: a rig (bones with rest poses and the primitive
// each one is drawn as), the clips that move it (one per animator state), the looks that restyle it
// and the pieces attached to its bones, and the sampling that turns an animator's pose into bone
// transforms. Plain data plus pure functions; reading content files is rig_json.h, drawing is the
// client's. Bones are ordered parents first, which the reader guarantees and sampling relies on.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/pose.h"

namespace engine::anim {

enum class BoneShape { None, Box, Sphere, Capsule, Cylinder, Cone };
// The shape as the content files spell it ("none", "box", "sphere", "capsule", "cylinder", "cone").
std::string_view BoneShapeName(BoneShape shape);

// A primitive drawn in a bone's frame: the unit shape (inside the cube -0.5 … 0.5, a capsule
// upright along Y) scaled to `size`, turned by `rotation` and centred at `offset`.
struct RigShape {
  BoneShape shape = BoneShape::None;
  glm::vec3 size{0.f};    // metres along the shape's own axes
  glm::vec3 offset{0.f};  // the shape's centre in the bone's frame
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  int material = 0;  // index into Rig::materials
};

struct RigMaterial {
  std::string name;       // "bone", "bronze", "wood", ...
  glm::vec3 colour{1.f};  // RGB 0 … 1
  float glow = 0.f;       // 0 lit by the scene … 1 shines its own colour (eyes, runes)
};

struct Bone {
  std::string name;
  int parent = -1;          // index of an earlier bone, -1 for a root
  glm::vec3 position{0.f};  // rest pose, relative to the parent
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  RigShape look{};
  int group = -1;  // index into Rig::groups: lets a look restyle a set of bones at once ("leg")
};

// A piece worn on a bone, shown while the model's child object of that name is active (a dagger,
// a helmet). A piece of several primitives has one attachment per primitive, all of that name.
struct RigAttachment {
  std::string name;
  int bone = 0;
  RigShape look{};
};

// A restyling of the whole model: one is shown when the model's child object of its name is
// active, otherwise the rig's first look, if it has any, and otherwise the rig as it is.
struct RigLook {
  struct MaterialSwap {
    int from = 0, to = 0;  // indices into Rig::materials
  };
  struct GroupStyle {
    int group = 0;                      // index into Rig::groups
    BoneShape shape = BoneShape::None;  // None keeps each bone's own shape
    float thickness = 1.f;              // scales the size across the bone (x and z)
  };
  std::string name;
  std::vector<MaterialSwap> materials;
  std::vector<GroupStyle> groups;

  int Material(int material) const;
  const GroupStyle* StyleOf(int group) const;
};

struct Rig {
  std::vector<Bone> bones;
  std::vector<RigMaterial> materials;
  std::vector<std::string> groups;
  std::vector<RigAttachment> attachments;
  std::vector<RigLook> looks;

  int FindBone(std::string_view name) const;  // -1 when absent
  int FindMaterial(std::string_view name) const;
  const RigLook* FindLook(std::string_view name) const;
};

// One bone's keys in one clip. Rotations are applied after the bone's rest rotation, translations
// are added to its rest position; `translations` is empty (the bone stays at its rest position) or
// holds one value per time.
struct RigTrack {
  int bone = 0;
  std::vector<float> times;  // seconds, increasing, within the clip's length
  std::vector<glm::quat> rotations;
  std::vector<glm::vec3> translations;
};

// The motion of one animator state. The length and loop flag are the state's own; a looping clip
// blends from its last key back to its first over the rest of the pass.
struct RigClip {
  std::string state;
  int stateHash = 0;
  float length = 1.f;
  bool loop = false;
  std::vector<RigTrack> tracks;
  std::vector<int> trackOfBone;  // per bone of the rig: index into tracks, or -1 (rest pose)
};

struct RigClips {
  std::vector<RigClip> clips;
  const RigClip* Find(int stateHash) const;  // null when the state has no clip
};

struct BoneTransform {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

// Local transforms (relative to each bone's parent) for `pose`: the current state's clip at its
// time and, during a blend, the previous state's mixed in by the pose's weight. A state without a
// clip poses the rest pose. `out` holds one entry per bone (extra entries are left alone, missing
// ones are not written). Allocates nothing.
void SampleRig(const Rig& rig, const RigClips& clips, const AnimPose& pose, std::span<BoneTransform> out);
// Model-space transforms from local ones, parents first.
void ComposeRig(const Rig& rig, std::span<const BoneTransform> local, std::span<BoneTransform> out);
// The rest pose of every bone in model space.
std::vector<BoneTransform> RestPose(const Rig& rig);

// `outer` applied after `inner`: the frame `inner` describes, seen from the frame `outer` sits in.
BoneTransform Compose(const BoneTransform& outer, const BoneTransform& inner);
BoneTransform Inverse(const BoneTransform& t);
glm::mat4 ToMatrix(const BoneTransform& t);
// The matrix that takes the unit primitive into a bone's frame for `shape`, its size across the
// bone scaled by `thickness`.
glm::mat4 ShapeMatrix(const RigShape& shape, float thickness = 1.f);

// The seconds into `clip` at which a state played `normalizedTime` passes stands: wrapped for a
// loop, held at the end for a clip that does not loop.
float ClipTimeAt(const RigClip& clip, float normalizedTime);
// One track at `seconds` into its clip: linear for translations, spherical for rotations.
BoneTransform SampleTrack(const RigTrack& track, const RigClip& clip, float seconds);

}  // namespace engine::anim
