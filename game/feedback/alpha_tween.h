#pragma once
// AlphaTween: the fade that HCTweenAlpha (an image, and what lies below it when asked) and
// HCTweenTextAlpha (a text) share: the alpha fields, the two play directions and the legs of the four
// styles. Each component says only what it fades and how a missing target is reported.
#include "game/feedback/hc_tween_common.h"

namespace game {

class AlphaTween : public StyledTween<float> {
 public:
  float StartAlpha = 0.f;
  float EndAlpha = 0.f;
  float durtion = 1.f;  // seconds of game time per leg

  void PlayForward() override;  // StartAlpha → EndAlpha
  void PlayReverse() override;  // EndAlpha → StartAlpha

 protected:
  // Whether the target is there; a missing one is reported (each component in its own words).
  virtual bool HasTarget() = 0;
  virtual void SetTargetAlpha(float alpha) = 0;
  // Tweens the target's alpha to `to` along the leg `def`, its red, green and blue kept.
  virtual void FadeTarget(float to, engine::tween::TweenDef def) = 0;
  // Runs after each update of a first leg (not of the way back of Repeatedly).
  virtual void AfterFirstLegUpdate() {}

 private:
  void Play(float from, float to);
  engine::tween::TweenDef FirstLeg();
  void Once(const float& from, const float& to) override;
  void Repeatedly(const float& from, const float& to) override;
  void Loop(const float& from, const float& to) override;
  void PingPong(const float& from, const float& to) override;
};

}  // namespace game
