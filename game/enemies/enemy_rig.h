#pragma once
// EnemyRig: the articulated body of an enemy, on its model object next to the animator. Every frame,
// after the animator has stepped, it poses the bones from the animator's pose and moves the parts
// bound to bones (the Body and Head colliders, the look pieces) to where their bones are now, so a
// shot lands on the skull where it is drawn. It also tells the renderer which look and pieces show.
// Not here: switching looks or pieces on and off (the skeleton and spider behaviours), drawing.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/rig.h"
#include "engine/anim/rig_json.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class EnemyRig final : public engine::Component {
 public:
  explicit EnemyRig(std::shared_ptr<const engine::anim::RigModel> model);

  // Binds a child of the model to a bone, keeping where the child stands now relative to the bone's
  // rest pose: a collider laid out on the model at rest stays on its bone as the bone moves.
  // False (with a warning) when the model has no such child or the rig no such bone.
  bool Follow(std::string_view child, std::string_view bone);
  // Puts a child of the model on a bone: the child's frame is the bone's. For the look pieces, whose
  // place is where their first attachment of that name hangs.
  bool Attach(std::string_view child, std::string_view bone);

  const engine::anim::RigModel& model() const { return *model_; }
  const engine::anim::Rig& rig() const { return model_->rig; }
  // Every bone in the model object's frame, as posed in the last late update (the rest pose before).
  std::span<const engine::anim::BoneTransform> bones() const { return modelSpace_; }
  // The look whose child object of the model is active, else the rig's first look, else none.
  const engine::anim::RigLook* activeLook() const;
  // Whether the model's child object named by attachment `index` is active.
  bool PieceShown(std::size_t index) const;

  // Poses the bones from the animator on this object (the rest pose without one). The late update
  // does this every frame; it allocates nothing.
  void Pose();

 protected:
  void OnEnable() override;
  void OnLateUpdate() override;

 private:
  struct Follower {
    std::string child;
    int bone = 0;
    engine::anim::BoneTransform offset{};  // the child's frame in the bone's
    engine::Ref<engine::Object> object;
  };
  bool Bind(std::string_view child, std::string_view bone, bool keepPlace);
  engine::Object* FindChild(std::string_view name) const;
  void ResolveChildren();
  void MoveFollowers();

  std::shared_ptr<const engine::anim::RigModel> model_;
  std::vector<engine::anim::BoneTransform> local_;
  std::vector<engine::anim::BoneTransform> modelSpace_;
  std::vector<Follower> followers_;
  std::vector<engine::Ref<engine::Object>> pieces_;  // per attachment
  std::vector<engine::Ref<engine::Object>> looks_;   // per look
  engine::Ref<engine::anim::Animator> animator_;     // on this object, found when enabled
};

}  // namespace game
