#include "game/enemies/enemy_footsteps.h"

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/audio/sound_manager.h"

namespace game {

// A pooled enemy comes back somewhere else: the jump there is no walk.
void EnemyFootsteps::OnEnable() {
  lastPosition_ = transform().position();
  walked_ = 0.f;
  lastStepTime = kNoStep;
}

void EnemyFootsteps::OnUpdate() {
  const glm::vec3 now = transform().position();
  glm::vec3 moved = now - lastPosition_;
  moved.y = 0.f;
  lastPosition_ = now;
  // More than a run's stride in one frame is a placement, not a walk.
  const float step = glm::length(moved);
  if (step > kStrideMetres) return;
  walked_ += step;
  if (walked_ < kStrideMetres) return;
  walked_ = 0.f;
  lastStepAt = now;
  lastStepTime = world().clock().time;
  if (Steps) SoundManager::PlaySound(&transform(), Steps, volume);
}

}  // namespace game
