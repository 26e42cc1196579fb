#pragma once
// HCTweenAlpha: fades the image on its object (and, when asked, the images and texts below it) from
// StartAlpha to EndAlpha over durtion seconds of game time, in one of the four styles.
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/feedback/alpha_tween.h"

namespace game {

class HCTweenAlpha : public AlphaTween {
 public:
  bool isChildAlpha = false;  // children follow the image's alpha during the first leg

  // The image's current alpha (0 without an image).
  float GetAlpha();

  void DoAwake() override;

 protected:
  void StartValue() override;
  bool HasTarget() override;
  void SetTargetAlpha(float alpha) override;
  void FadeTarget(float to, engine::tween::TweenDef def) override;
  // Every collected image but the first, and every collected text, take the first image's alpha.
  void AfterFirstLegUpdate() override;

 private:
  engine::ui::Image* Sprite() { return Cached(sprite); }

  engine::Ref<engine::ui::Image> sprite;
  std::vector<engine::Ref<engine::ui::Image>> childImages;
  std::vector<engine::Ref<engine::ui::Text>> childTexts;
};

}  // namespace game
