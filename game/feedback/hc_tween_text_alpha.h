#pragma once
// HCTweenTextAlpha: fades the text on its object from StartAlpha to EndAlpha over durtion seconds of
// game time, in one of the four styles (the alpha fade without children).
#include "engine/ui/text.h"
#include "game/feedback/hc_tween_common.h"

namespace game {

class HCTweenTextAlpha : public StyledTween<float> {
 public:
  float StartAlpha = 0.f;
  float EndAlpha = 0.f;
  float durtion = 1.f;  // seconds of game time per leg

  // The text's current alpha (0 without a text).
  float GetAlpha();

  void PlayForward() override;
  void PlayReverse() override;

 protected:
  void StartValue() override;

 private:
  // Logs an error each time it finds no text.
  engine::ui::Text* FindText();
  void Play(float from, float to);
  void SetTextAlpha(float alpha);
  void FadeText(float to, engine::tween::TweenDef def);
  void Once(const float& from, const float& to) override;
  void Repeatedly(const float& from, const float& to) override;
  void Loop(const float& from, const float& to) override;
  void PingPong(const float& from, const float& to) override;

  engine::Ref<engine::ui::Text> text;
};

}  // namespace game
