#pragma once
// Moving platforms: follow a path of world positions at a speed once their automatic start is
// triggered, and report how far they moved this frame so a body standing on them is carried along.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace framework {

class MovingPlatform : public engine::Component {
 public:
  std::vector<glm::vec3> path;  // world positions of the platform, first to last
  float speed = 2.f;            // metres per second of game time
  bool loop = false;            // after the last point, head back to the first

  // Starts moving along the path (from where it is); a second trigger while moving does nothing.
  void TriggerAutomaticStart();
  bool IsMoving() const { return moving_; }
  bool HasArrived() const { return arrived_; }
  // How far the platform moved during this frame's update (world units).
  glm::vec3 FrameDelta() const { return frameDelta_; }

 protected:
  void OnUpdate() override;

 private:
  bool moving_ = false;
  bool arrived_ = false;
  std::size_t target_ = 1;
  glm::vec3 frameDelta_{0.f};
};

}  // namespace framework
