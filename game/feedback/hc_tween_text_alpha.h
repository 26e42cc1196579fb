#pragma once
// HCTweenTextAlpha: fades the text on its object from StartAlpha to EndAlpha over durtion seconds of
// game time, in one of the four styles (the alpha fade without children).
#include "engine/ui/text.h"
#include "game/feedback/alpha_tween.h"

namespace game {

class HCTweenTextAlpha : public AlphaTween {
 public:
  // The text's current alpha (0 without a text).
  float GetAlpha();

 protected:
  void StartValue() override;
  bool HasTarget() override;
  void SetTargetAlpha(float alpha) override;
  void FadeTarget(float to, engine::tween::TweenDef def) override;

 private:
  // Logs an error each time it finds no text.
  engine::ui::Text* FindText();

  engine::Ref<engine::ui::Text> text;
};

}  // namespace game
