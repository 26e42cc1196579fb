#pragma once
// HomeNPC: the character behind the home menu. A second after it is enabled it runs toward its mark
// (facing it horizontally, at `Speed`), and on reaching the mark's trigger it dances and reveals its
// panel. Owns nothing: the animator, the mark and the panel belong to the scene.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/scene_colliders.h"

namespace game {

class HomeNPC : public engine::Component, public engine::TriggerListener {
 public:
  static constexpr float kStartDelaySeconds = 1.f;  // game seconds before the run starts

  engine::Ref<engine::anim::Animator> myAnimator;  // boolean parameters "IsRun" and "IsDance"
  engine::Ref<engine::Object> TargetPos;           // the mark; its trigger's object is named "TargetPos"
  float Speed = 3.f;                               // world units per second
  engine::Ref<engine::Object> HomeUI;              // the panel shown on arrival

  bool running() const { return CanGo; }

  void OnTriggerEnter(engine::Collider& other) override;
  engine::Routine RunToTarget();

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  // Turns about the vertical axis toward the mark; a mark straight above or below leaves the facing.
  void FaceTarget();
  void Arrive();

  bool CanGo = false;
};

}  // namespace game
