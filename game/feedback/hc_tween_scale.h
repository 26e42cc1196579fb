#pragma once
// HCTweenScale: scales its object's transform from Form to To over Time seconds of game time, with
// the default ease, in one of the four styles.
#include <glm/vec3.hpp>

#include "game/feedback/hc_tween_common.h"

namespace game {

class HCTweenScale : public StyledTween<glm::vec3> {
 public:
  glm::vec3 Form{0.f};  // start scale
  glm::vec3 To{0.f};    // end scale
  float Time = 1.f;     // seconds of game time per leg

  // The current local scale.
  glm::vec3 Scale() const;

  void PlayForward() override;
  void PlayReverse() override;

 protected:
  void StartValue() override;
  void EndValue() override;

 private:
  engine::Transform& tr() const { return transform(); }
  void ScaleTo(const glm::vec3& to, engine::tween::TweenDef def);
  void Once(const glm::vec3& from, const glm::vec3& to) override;
  void Repeatedly(const glm::vec3& from, const glm::vec3& to) override;
  void Loop(const glm::vec3& from, const glm::vec3& to) override;
  void PingPong(const glm::vec3& from, const glm::vec3& to) override;
};

}  // namespace game
