#pragma once
// HCTweenAlpha: fades the image on its object (and, when asked, the images and texts below it) from
// StartAlpha to EndAlpha over durtion seconds of game time, in one of the four styles.
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/feedback/hc_tween_common.h"

namespace game {

class HCTweenAlpha : public StyledTween<float> {
 public:
  float StartAlpha = 0.f;
  float EndAlpha = 0.f;
  float durtion = 1.f;        // seconds of game time per leg
  bool isChildAlpha = false;  // children follow the image's alpha during the first leg

  // The image's current alpha (0 without an image).
  float GetAlpha();

  void DoAwake() override;
  void PlayForward() override;
  void PlayReverse() override;

 protected:
  void StartValue() override;

 private:
  engine::ui::Image* Sprite() { return Cached(sprite); }
  void Play(float from, float to);
  void SetSpriteAlpha(float alpha);
  engine::tween::TweenId FadeSprite(float to, engine::tween::TweenDef def);
  void Once(const float& from, const float& to) override;
  void Repeatedly(const float& from, const float& to) override;
  void Loop(const float& from, const float& to) override;
  void PingPong(const float& from, const float& to) override;
  // Every collected image but the first, and every collected text, take the first image's alpha.
  void FollowFirstImage();

  engine::Ref<engine::ui::Image> sprite;
  std::vector<engine::Ref<engine::ui::Image>> childImages;
  std::vector<engine::Ref<engine::ui::Text>> childTexts;
};

}  // namespace game
