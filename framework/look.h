#pragma once
// Touch-look: turns look drags into yaw (on the body) and pitch (on the camera). The mobile input
// smooths the drag with a weight (0 = raw, towards 1 = heavier smoothing); the touch-look control
// scales it by its rotation sensitivity on each axis. The two touch areas gate moving and firing.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace framework {

// The move and shoot touch areas: while disabled, the body does not move (move area) or the weapon
// does not fire (shoot area).
class TouchArea : public engine::Component {
 public:
  enum class Kind { Move, Shoot };
  Kind kind = Kind::Move;
  // True unless an area of that kind exists in the current world and is disabled.
  static bool Allows(Kind kind);

 protected:
  void OnCreate() override;
};

// The touch areas of one world (a service of that world), in creation order.
struct TouchAreas {
  explicit TouchAreas(engine::World&) {}
  std::vector<engine::Ref<TouchArea>> areas;
};

class MobileInput : public engine::Component {
 public:
  float lookSmoothingWeight = 0.5f;  // 0 … 0.95
  // The smoothed look drag of this frame (pixels).
  glm::vec2 SmoothedLook() const { return smoothed_; }

 protected:
  void OnUpdate() override;

 private:
  glm::vec2 smoothed_{0.f};
};

class TouchLookControl : public engine::Component {
 public:
  glm::vec2 rotationSensitivity{0.13f, 0.13f};  // degrees per pixel, x (yaw) and y (pitch)
  float minPitch = -80.f, maxPitch = 80.f;      // degrees
  engine::Ref<engine::Object> cameraPivot;      // pitched; the own object is yawed
  engine::Ref<MobileInput> input;

  void SetRotationSensitivity(float x, float y) { rotationSensitivity = {x, y}; }
  float pitch() const { return pitch_; }

 protected:
  void OnLateUpdate() override;

 private:
  float pitch_ = 0.f;
};

}  // namespace framework
