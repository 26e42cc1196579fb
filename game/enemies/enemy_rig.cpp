/*
 * Each pose runs through three stages: the animator's pose is sampled into local_, composed into
 * modelSpace_, and carried to the followers by their bone index and offset. Children are held by
 * reference and looked up by name, on binding and again on each enable for those still empty. The
 * piece and look lists run parallel to the rig's attachments and looks, so one index serves both.
 */
#include "game/enemies/enemy_rig.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace game {

using engine::anim::BoneTransform;

// The model must not be null, since the other members are sized from it. They read model_, which
// is declared first and so already holds the moved pointer. Starting modelSpace_ at the rest pose
// lets children be bound before the first Pose.
EnemyRig::EnemyRig(std::shared_ptr<const engine::anim::RigModel> model)
    : model_(std::move(model)),
      local_(model_->rig.bones.size()),
      modelSpace_(engine::anim::RestPose(model_->rig)),
      pieces_(model_->rig.attachments.size()),
      looks_(model_->rig.looks.size()) {}

bool EnemyRig::Follow(std::string_view child, std::string_view bone) {
  return Bind(child, bone, true);
}

bool EnemyRig::Attach(std::string_view child, std::string_view bone) {
  return Bind(child, bone, false);
}

bool EnemyRig::Bind(std::string_view child, std::string_view bone, bool keepPlace) {
  const int index = rig().FindBone(bone);
  engine::Object* object = FindChild(child);
  if (index < 0 || !object) {
    engine::Log::Warningf(
        "enemy rig on '{}': cannot bind '{}' to bone '{}' ({} missing); it stays where it is",
        this->object().name(), child, bone, index < 0 ? "the bone is" : "the child is");
    return false;
  }
  Follower f{std::string(child), index, {}, object->ref()};
  if (keepPlace) {
    const engine::Transform& t = object->transform();
    // The offset is the child's place seen from the bone. With an unrotated bone at (0, 1, 0) and
    // the child at (0, 1.5, 0) it is (0, 0.5, 0), so a bone moved to (1, 1, 0) takes the child to
    // (1, 1.5, 0). It is measured against modelSpace_ as it stands, which is the rest pose only
    // until the first Pose.
    f.offset = engine::anim::Compose(engine::anim::Inverse(modelSpace_[std::size_t(index)]),
                                     {t.localPosition(), t.localRotation()});
  }
  followers_.push_back(std::move(f));
  MoveFollowers();
  return true;
}

// Looks at direct children only; of several with the same name the first is taken.
engine::Object* EnemyRig::FindChild(std::string_view name) const {
  for (engine::Transform* child : transform().children())
    if (child->object().name() == name) return &child->object();
  return nullptr;
}

// Children made after the rig (looks added by other template code) are found when it is enabled.
void EnemyRig::ResolveChildren() {
  // Only empty references are searched for, so a child found once is kept without another lookup.
  const engine::anim::Rig& r = rig();
  for (std::size_t i = 0; i < pieces_.size(); ++i)
    if (!pieces_[i]) pieces_[i] = FindChild(r.attachments[i].name);
  for (std::size_t i = 0; i < looks_.size(); ++i)
    if (!looks_[i]) looks_[i] = FindChild(r.looks[i].name);
  for (Follower& f : followers_)
    if (!f.object) f.object = FindChild(f.child);
}

void EnemyRig::OnEnable() {
  ResolveChildren();
  animator_ = object().GetComponent<engine::anim::Animator>();
  Pose();
}

void EnemyRig::OnLateUpdate() {
  Pose();
}

void EnemyRig::Pose() {
  const engine::anim::Animator* animator = animator_.get();
  const engine::anim::AnimPose pose = animator ? animator->pose() : engine::anim::AnimPose{};
  engine::anim::SampleRig(rig(), model_->clips, pose, local_);
  engine::anim::ComposeRig(rig(), local_, modelSpace_);
  MoveFollowers();
}

void EnemyRig::MoveFollowers() {
  for (const Follower& f : followers_) {
    engine::Object* object = f.object.get();
    if (!object) continue;
    const BoneTransform at = engine::anim::Compose(modelSpace_[std::size_t(f.bone)], f.offset);
    // Bones are in the model object's frame and followers are its direct children, so the composed
    // result can be set as the local transform unchanged.
    object->transform().SetLocalPosition(at.position);
    object->transform().SetLocalRotation(at.rotation);
  }
}

// If several looks are active, the first in the rig's order wins.
const engine::anim::RigLook* EnemyRig::activeLook() const {
  const auto& looks = rig().looks;
  for (std::size_t i = 0; i < looks_.size(); ++i)
    if (const engine::Object* look = looks_[i].get(); look && look->activeSelf()) return &looks[i];
  return looks.empty() ? nullptr : &looks.front();
}

// An index out of range and a missing child both count as not shown.
bool EnemyRig::PieceShown(std::size_t index) const {
  const engine::Object* piece = index < pieces_.size() ? pieces_[index].get() : nullptr;
  return piece && piece->activeSelf();
}

}  // namespace game
