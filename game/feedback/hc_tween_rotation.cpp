/*
 * Plays a relative turn in legs, each handed to Tweens() by RotateBy. Once and Repeatedly both
 * play a single leg, while Loop and PingPong start the next leg from the completion callback of
 * the last.
 */
#include "game/feedback/hc_tween_rotation.h"

#include "engine/core/log.h"

namespace game {

using engine::tween::Ease;

void HCTweenRotation::PlayForward() {
  Play(rotationValue);
}

void HCTweenRotation::PlayReverse() {
  Play(-rotationValue);
}

void HCTweenRotation::Play(const glm::vec3& by) {
  if (!Cached(rectTransform)) {
    engine::Log::Warningf("HCTweenRotation {}: no RectTransform, not rotation action", object().name());
    return;
  }
  switch (style) {
    case Style::Once:
    case Style::Repeatedly:
      return RotateBy(by, Leg(Time, Ease::Linear));
    case Style::Loop:
      return Loop(by);
    case Style::PingPong:
      return PingPong(by);
  }
}

void HCTweenRotation::RotateBy(const glm::vec3& by, engine::tween::TweenDef def) {
  engine::ui::RectTransform* rt = Cached(rectTransform);
  // Legs chained by Loop and PingPong come here without passing through Play again; if the
  // rectangle is gone, no leg starts and the chain ends.
  if (!rt) return;
  Tweens().RotateBy(rt->object(), by, std::move(def));
}

void HCTweenRotation::Loop(const glm::vec3& by) {
  engine::Ref<HCTweenRotation> self(*this);
  auto leg = Leg(Time, Ease::Linear);
  leg.onComplete = [self, by] { self->Loop(by); };  // a steady spin
  RotateBy(by, std::move(leg));
}

void HCTweenRotation::PingPong(const glm::vec3& by) {
  engine::Ref<HCTweenRotation> self(*this);
  auto leg = Leg(Time, Ease::Linear);
  // The sign flips each leg: 90 degrees about z gives +90, -90, +90, a swing between two angles.
  leg.onComplete = [self, by] { self->PingPong(-by); };  // back and forth
  RotateBy(by, std::move(leg));
}

}  // namespace game
