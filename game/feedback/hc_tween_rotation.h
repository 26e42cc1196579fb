#pragma once
// HCTweenRotation: turns its element by rotationValue (Euler degrees) over Time seconds of game
// time, relative and additive with a linear ease, in one of the four styles. It never raises
// OnComplete.
#include <glm/vec3.hpp>

#include "engine/ui/rect_transform.h"
#include "game/feedback/do_tweener.h"

namespace game {

class HCTweenRotation : public DoTweener {
 public:
  glm::vec3 rotationValue{0.f};  // Euler degrees per leg
  float Time = 1.f;              // seconds of game time per leg

  void PlayForward() override;
  void PlayReverse() override;

 private:
  void Play(const glm::vec3& by);
  void RotateBy(const glm::vec3& by, engine::tween::TweenDef def);
  void Loop(const glm::vec3& by);
  void PingPong(const glm::vec3& by);

  engine::Ref<engine::ui::RectTransform> rectTransform;
};

}  // namespace game
