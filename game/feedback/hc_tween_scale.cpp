/*
 * Tweens an object's local scale between two stored values. PlayForward and PlayReverse pass the
 * same pair to PlayStyle in opposite order, so the style methods know only a start and an end.
 * Each leg goes through ScaleTo, and what follows a leg hangs on its onComplete.
 */
#include "game/feedback/hc_tween_scale.h"

#include "engine/core/transform.h"

namespace game {

glm::vec3 HCTweenScale::Scale() const {
  return tr().localScale();
}

void HCTweenScale::PlayForward() {
  PlayStyle(Form, To);
}

void HCTweenScale::PlayReverse() {
  PlayStyle(To, Form);
}

void HCTweenScale::StartValue() {
  Form = tr().localScale();
}

void HCTweenScale::EndValue() {
  To = tr().localScale();
}

void HCTweenScale::ScaleTo(const glm::vec3& to, engine::tween::TweenDef def) {
  Tweens().LocalScale(object(), to, std::move(def));
}

void HCTweenScale::Once(const glm::vec3& from, const glm::vec3& to) {
  engine::Ref<HCTweenScale> self(*this);
  tr().SetLocalScale(from);
  auto leg = Leg(Time);
  // The other three styles never raise OnComplete.
  leg.onComplete = [self] { self->RaiseOnComplete(); };
  ScaleTo(to, std::move(leg));
}

void HCTweenScale::Repeatedly(const glm::vec3& from, const glm::vec3& to) {
  engine::Ref<HCTweenScale> self(*this);
  tr().SetLocalScale(from);
  auto there = Leg(Time);
  // The return leg reads Time when it begins, so a change made during the first leg applies to it.
  there.onComplete = [self, from] { self->ScaleTo(from, self->Leg(self->Time)); };  // back, and stop
  ScaleTo(to, std::move(there));
}

void HCTweenScale::Loop(const glm::vec3& from, const glm::vec3& to) {
  engine::Ref<HCTweenScale> self(*this);
  tr().SetLocalScale(from);
  auto leg = Leg(Time);
  // Coming back through Loop sets the scale to `from` again: with 1 and 2 it grows to 2, jumps to
  // 1 and grows again.
  leg.onComplete = [self, from, to] { self->Loop(from, to); };
  ScaleTo(to, std::move(leg));
}

void HCTweenScale::PingPong(const glm::vec3& from, const glm::vec3& to) {
  engine::Ref<HCTweenScale> self(*this);
  auto leg = Leg(Time);
  // Swapping the ends turns the next leg round, so there is no jump between legs.
  leg.onComplete = [self, from, to] { self->PingPong(to, from); };
  ScaleTo(to, std::move(leg));  // from the current scale
}

}  // namespace game
