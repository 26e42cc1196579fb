/*
 * Turns an animator's pose snapshot into bone transforms. SampleRig finds the clips of the pose's
 * states, converts normalised times to seconds, lays each track's keys over the bone's rest pose
 * and blends the two states, all relative to the parent bone. ComposeRig must run after it to
 * carry those transforms down the hierarchy, and the matrix helpers then serve to place shapes.
 * Nothing is kept between calls.
 */
#include "engine/anim/rig.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::anim {

std::string_view BoneShapeName(BoneShape shape) {
  switch (shape) {
    case BoneShape::Box:
      return "box";
    case BoneShape::Sphere:
      return "sphere";
    case BoneShape::Capsule:
      return "capsule";
    case BoneShape::Cylinder:
      return "cylinder";
    case BoneShape::Cone:
      return "cone";
    case BoneShape::None:
      break;
  }
  return "none";
}

// The first matching swap wins and its result is not looked up again: with swaps 1 to 2 and 2 to
// 3, material 1 becomes 2.
int RigLook::Material(int material) const {
  for (const MaterialSwap& swap : materials)
    if (swap.from == material) return swap.to;
  return material;
}

// A negative group gets null even if a style carries the same number. The pointer refers into
// groups, so it must not outlive that element.
const RigLook::GroupStyle* RigLook::StyleOf(int group) const {
  if (group < 0) return nullptr;
  for (const GroupStyle& style : groups)
    if (style.group == group) return &style;
  return nullptr;
}

int Rig::FindBone(std::string_view name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return int(i);
  return -1;
}

int Rig::FindMaterial(std::string_view name) const {
  for (std::size_t i = 0; i < materials.size(); ++i)
    if (materials[i].name == name) return int(i);
  return -1;
}

const RigLook* Rig::FindLook(std::string_view name) const {
  for (const RigLook& look : looks)
    if (look.name == name) return &look;
  return nullptr;
}

const RigClip* RigClips::Find(int stateHash) const {
  for (const RigClip& clip : clips)
    if (clip.stateHash == stateHash) return &clip;
  return nullptr;
}

float ClipTimeAt(const RigClip& clip, float normalizedTime) {
  // The negated test also catches NaN. For a 2 second clip, 1.25 passes give 0.5 s when looping
  // and 2 s when not; exactly 1 wraps a loop back to 0.
  if (!(normalizedTime > 0) || !std::isfinite(normalizedTime)) return 0.f;
  if (!clip.loop) return std::min(normalizedTime, 1.f) * clip.length;
  return (normalizedTime - std::floor(normalizedTime)) * clip.length;
}

namespace {

// Where `seconds` falls among the keys: the key before and after it and how far between them.
struct KeySpan {
  // When a span crosses the end of a loop, from is the last key and to is the first, so from may
  // be the larger.
  std::size_t from = 0, to = 0;
  float t = 0.f;
};

// Needs at least one key, since the size minus one would wrap round on an empty list, and times in
// ascending order for the binary search.
KeySpan FindSpan(const RigTrack& track, const RigClip& clip, float seconds) {
  const std::vector<float>& times = track.times;
  const std::size_t last = times.size() - 1;
  if (seconds <= times.front()) {
    // Before the first key of a loop: still on the way from the last key, across the pass's end.
    if (!clip.loop || last == 0 || seconds == times.front()) return {0, 0, 0.f};
    // The gap is the tail after the last key plus the lead-in before the first. With length 2 and
    // keys at 0.5 and 1.5 it is 1: 0.25 s gives t = 0.75 here, and 1.75 s gives 0.25 in the branch
    // below.
    const float gap = clip.length - times[last] + times.front();
    return {last, 0, gap > 0 ? (seconds + clip.length - times[last]) / gap : 1.f};
  }
  if (seconds >= times[last]) {
    if (!clip.loop || last == 0) return {last, last, 0.f};
    const float gap = clip.length - times[last] + times.front();
    return {last, 0, gap > 0 ? (seconds - times[last]) / gap : 1.f};
  }
  // Both ends are handled above, so a later key exists and from cannot drop below 0. Of keys with
  // equal times the last one becomes from: times 0, 1, 1, 2 at 1 s give keys 2 and 3 with t = 0.
  const std::size_t to = std::size_t(std::upper_bound(times.begin(), times.end(), seconds) - times.begin());
  const std::size_t from = to - 1;
  const float gap = times[to] - times[from];
  return {from, to, gap > 0 ? (seconds - times[from]) / gap : 1.f};
}

BoneTransform Mix(const BoneTransform& a, const BoneTransform& b, float weight) {
  return {glm::mix(a.position, b.position, weight), glm::slerp(a.rotation, b.rotation, weight)};
}

// The bone's local transform in one clip (its rest pose when the clip does not move it).
BoneTransform SampleBone(const Bone& bone, int boneIndex, const RigClip* clip, float seconds) {
  BoneTransform rest{bone.position, bone.rotation};
  if (!clip || boneIndex >= int(clip->trackOfBone.size())) return rest;
  const int track = clip->trackOfBone[std::size_t(boneIndex)];
  if (track < 0) return rest;
  const BoneTransform key = SampleTrack(clip->tracks[std::size_t(track)], *clip, seconds);
  // Keys are offsets from the rest pose, not replacements. The position is added in the parent's
  // axes, while the rotation is applied in the bone's own rest axes, so the order of the product
  // matters.
  return {rest.position + key.position, glm::normalize(rest.rotation * key.rotation)};
}

}  // namespace

BoneTransform SampleTrack(const RigTrack& track, const RigClip& clip, float seconds) {
  // Keeps FindSpan from seeing an empty track and the indices below from running past the
  // rotations. Translations are optional: unless their count matches the times, the position keeps
  // its default.
  if (track.times.empty() || track.rotations.size() != track.times.size()) return {};
  const KeySpan span = FindSpan(track, clip, seconds);
  BoneTransform out;
  out.rotation = glm::slerp(track.rotations[span.from], track.rotations[span.to], span.t);
  if (track.translations.size() == track.times.size())
    out.position = glm::mix(track.translations[span.from], track.translations[span.to], span.t);
  return out;
}

void SampleRig(const Rig& rig, const RigClips& clips, const AnimPose& pose, std::span<BoneTransform> out) {
  // A state without a clip leaves a null pointer, which SampleBone answers with the rest pose, so
  // blending to or from such a state still works.
  const RigClip* current = pose.state.empty() ? nullptr : clips.Find(pose.stateHash);
  const RigClip* previous = pose.blending() ? clips.Find(pose.previousStateHash) : nullptr;
  const float now = current ? ClipTimeAt(*current, pose.normalizedTime) : 0.f;
  const float before = previous ? ClipTimeAt(*previous, pose.previousNormalizedTime) : 0.f;
  const float weight = std::clamp(pose.blendWeight, 0.f, 1.f);
  const std::size_t count = std::min(rig.bones.size(), out.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Bone& bone = rig.bones[i];
    const BoneTransform into = SampleBone(bone, int(i), current, now);
    // At full weight the previous state would add nothing, so its sampling is skipped. At 0.25 the
    // result is a quarter of the way from the previous state to the current one.
    if (!pose.blending() || weight >= 1.f) {
      out[i] = into;
      continue;
    }
    out[i] = Mix(SampleBone(bone, int(i), previous, before), into, weight);
  }
}

// One pass is enough because a parent comes before its children, so out[parent] is already in
// model space when a child reads it. Entries of out beyond the shortest of the three lists are
// left untouched.
void ComposeRig(const Rig& rig, std::span<const BoneTransform> local, std::span<BoneTransform> out) {
  const std::size_t count = std::min({rig.bones.size(), local.size(), out.size()});
  for (std::size_t i = 0; i < count; ++i) {
    const int parent = rig.bones[i].parent;
    // A parent that does not come first (data not from the reader) is treated as none.
    out[i] = parent >= 0 && std::size_t(parent) < i ? Compose(out[std::size_t(parent)], local[i]) : local[i];
  }
}

std::vector<BoneTransform> RestPose(const Rig& rig) {
  std::vector<BoneTransform> local(rig.bones.size()), model(rig.bones.size());
  for (std::size_t i = 0; i < rig.bones.size(); ++i)
    local[i] = {rig.bones[i].position, rig.bones[i].rotation};
  ComposeRig(rig, local, model);
  return model;
}

// The inner position is turned by the outer rotation before the outer position is added, so the
// arguments cannot be swapped. An outer at (1, 0, 0) turned 90 degrees about z takes an inner (1,
// 0, 0) to (1, 1, 0).
BoneTransform Compose(const BoneTransform& outer, const BoneTransform& inner) {
  return {outer.position + outer.rotation * inner.position, glm::normalize(outer.rotation * inner.rotation)};
}

// The position must be turned back as well as negated, so that composing the result with t cancels
// out to no offset and no rotation.
BoneTransform Inverse(const BoneTransform& t) {
  const glm::quat back = glm::inverse(t.rotation);
  return {back * -t.position, back};
}

glm::mat4 ToMatrix(const BoneTransform& t) {
  return glm::translate(glm::mat4(1.f), t.position) * glm::mat4_cast(t.rotation);
}

// The scale is applied first, along the shape's own axes, before rotation and offset. Thickness
// leaves y alone: size (0.2, 1, 0.2) at 1.5 becomes (0.3, 1, 0.3).
glm::mat4 ShapeMatrix(const RigShape& shape, float thickness) {
  const glm::vec3 size{shape.size.x * thickness, shape.size.y, shape.size.z * thickness};
  return glm::scale(ToMatrix({shape.offset, shape.rotation}), size);
}

}  // namespace engine::anim
