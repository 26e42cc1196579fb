#pragma once
// TweenRotation: turns its object's local rotation from one set of Euler angles to another over a
// duration of game time, linearly, starting over from the start angles each cycle while looping
// (a steady spin for a full turn). It plays whenever its object is shown and stops when hidden.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/tween/tween_runner.h"

namespace game {

class TweenRotation : public engine::Component {
 public:
  glm::vec3 from{0.f};   // Euler degrees at the start of a cycle
  glm::vec3 to{0.f};     // Euler degrees at its end
  float duration = 1.f;  // seconds of game time per cycle
  bool loop = true;      // start over at the end of every cycle

  // Sets the start angles and plays a cycle from there; a cycle already running is dropped.
  void PlayFromStart();
  bool playing() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Stop();
  engine::Ref<engine::tween::TweenRunner> runner_;
  engine::tween::TweenId tween_;
};

}  // namespace game
