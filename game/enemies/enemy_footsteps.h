#pragma once
// EnemyFootsteps: the sound of an enemy walking. Every stride its object covers on the ground plays
// the footstep clip at it through the SoundManager, and the last step (where, when) is kept for
// whoever listens. It only listens to the walk: it draws no random numbers and moves nothing.
#include <glm/vec3.hpp>

#include "engine/audio/clip.h"
#include "engine/core/component.h"

namespace game {

class EnemyFootsteps : public engine::Component {
 public:
  static constexpr float kStrideMetres = 1.2f;  // ground covered between two steps heard
  static constexpr double kNoStep = -1.0;

  engine::ClipRef Steps;  // none without a sound library: the steps are still kept, only not played
  float volume = 0.6f;

  // Where and when (game seconds) the last step fell; lastStepTime is kNoStep before the first.
  glm::vec3 lastStepAt{0.f};
  double lastStepTime = kNoStep;

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  glm::vec3 lastPosition_{0.f};
  float walked_ = 0.f;
};

}  // namespace game
