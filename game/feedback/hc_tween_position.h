#pragma once
// HCTweenPosition: moves the anchored position (x and y) of its element's rectangle from fromPos to
// toPos over Time seconds of game time, in one of the four styles, with the chosen ease. It never
// raises OnComplete.
#include <optional>

#include <glm/vec3.hpp>

#include "engine/ui/rect_transform.h"
#include "game/feedback/hc_tween_common.h"

namespace game {

class HCTweenPosition : public StyledTween<glm::vec3> {
 public:
  glm::vec3 fromPos{0.f};
  glm::vec3 toPos{0.f};
  float Time = 1.f;  // seconds of game time per leg

  void PlayForward() override;
  void PlayReverse() override;

 protected:
  void StartValue() override;
  void EndValue() override;

 private:
  engine::ui::RectTransform* Rect() { return Cached(rectTransform); }
  // The ease myEasyType asks for; none for a value that is not an ease.
  std::optional<engine::tween::Ease> ChosenEase() const;
  void Play(const glm::vec3& from, const glm::vec3& to);
  void SetAnchored(const glm::vec3& p);
  // From `from`, or from where it is when the tween begins.
  void MoveAnchored(std::optional<glm::vec3> from, const glm::vec3& to, engine::tween::TweenDef def);
  void Once(const glm::vec3& from, const glm::vec3& to) override;
  void Repeatedly(const glm::vec3& from, const glm::vec3& to) override;
  void Loop(const glm::vec3& from, const glm::vec3& to) override;
  void PingPong(const glm::vec3& from, const glm::vec3& to) override;

  engine::Ref<engine::ui::RectTransform> rectTransform;
};

}  // namespace game
