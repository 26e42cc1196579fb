#include "framework/moving_platform.h"

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/scene_colliders.h"

namespace framework {

void MovingPlatform::TriggerAutomaticStart() {
  if (moving_ || path.size() < 2) return;
  moving_ = true;
  arrived_ = false;
  target_ = 1;
}

void MovingPlatform::OnUpdate() {
  frameDelta_ = glm::vec3(0.f);
  if (!moving_) return;
  float budget = speed * engine::Time::deltaTime();
  glm::vec3 start = transform().position();
  glm::vec3 at = start;
  std::size_t standing = 0;  // points reached in a row without going anywhere
  while (budget > 0.f && moving_) {
    glm::vec3 to = path[target_] - at;
    float left = glm::length(to);
    if (left > budget) {
      at += to * (budget / left);
      break;
    }
    // A loop whose points all coincide: going round it never uses up the budget.
    standing = left > 0.f ? 0 : standing + 1;
    if (standing > path.size()) break;
    at = path[target_];
    budget -= left;
    if (target_ + 1 < path.size()) {
      ++target_;
    } else if (loop) {
      target_ = 0;
    } else {
      moving_ = false;
      arrived_ = true;
    }
  }
  transform().SetPosition(at);
  frameDelta_ = at - start;
  // Bodies moving later in this frame collide with the platform where it now is.
  for (int i = 0; i < object().componentCount(); ++i)
    if (auto* collider = dynamic_cast<engine::Collider*>(&object().componentAt(i))) collider->SyncPose();
}

}  // namespace framework
