/*
 * Moves an interface element between two anchored positions. PlayForward and PlayReverse put the
 * two points in order, Play checks that there is something to move, and the style method builds
 * legs that MoveAnchored hands to the tween runner. The chosen ease counts for Once, Loop and
 * PingPong. No style here raises OnComplete.
 */
#include "game/feedback/hc_tween_position.h"

#include "engine/core/log.h"

namespace game {

using engine::tween::Ease;

void HCTweenPosition::PlayForward() {
  Play(fromPos, toPos);
}

void HCTweenPosition::PlayReverse() {
  Play(toPos, fromPos);
}

void HCTweenPosition::StartValue() {
  // The anchored position read here has two coordinates, so z is stored as 0.
  if (engine::ui::RectTransform* rt = Rect()) fromPos = glm::vec3(rt->anchoredPosition(), 0.f);
}

void HCTweenPosition::EndValue() {
  if (engine::ui::RectTransform* rt = Rect()) toPos = glm::vec3(rt->anchoredPosition(), 0.f);
}

std::optional<Ease> HCTweenPosition::ChosenEase() const {
  switch (myEasyType) {
    case EaseType::Default:
      return engine::tween::kDefaultEase;
    case EaseType::Linear:
      return Ease::Linear;
  }
  // Reached when myEasyType holds neither value. Once and Loop have then already jumped to their
  // start point and stay there, while PingPong leaves the position untouched.
  return std::nullopt;
}

void HCTweenPosition::Play(const glm::vec3& from, const glm::vec3& to) {
  if (!Rect()) {
    engine::Log::Warningf("HCTweenPosition {}: no RectTransform, not position action", object().name());
    return;
  }
  PlayStyle(from, to);
}

// Writes z as well, unlike the legs. A Once from (0, 0, 5) to (10, 0, 9) therefore ends at (10, 0,
// 5).
void HCTweenPosition::SetAnchored(const glm::vec3& p) {
  if (engine::ui::RectTransform* rt = Rect()) rt->anchoredPosition3D = p;
}

// An empty `from` gives the runner no start point, only the getter for the current position.
void HCTweenPosition::MoveAnchored(std::optional<glm::vec3> from, const glm::vec3& to,
                                   engine::tween::TweenDef def) {
  engine::Ref<engine::ui::RectTransform> rt(Rect());
  // x and y only: the setter leaves z as it is.
  Tweens().Vector3(
      engine::Ref<engine::Handled>(rt), [rt] { return rt->anchoredPosition3D; },
      [rt](const glm::vec3& p) {
        rt->SetAnchoredPosition({p.x, p.y});
      },
      to, std::move(def), from);
}

void HCTweenPosition::Once(const glm::vec3& from, const glm::vec3& to) {
  SetAnchored(from);
  std::optional<Ease> ease = ChosenEase();
  if (!ease) return;
  MoveAnchored(from, to, Leg(Time, *ease));
}

void HCTweenPosition::Repeatedly(const glm::vec3& from, const glm::vec3& to) {
  engine::Ref<HCTweenPosition> self(*this);
  SetAnchored(from);
  auto there = Leg(Time);  // always the default ease, and back to the fromPos field to stop
  // The fromPos field is read when the way out ends, so a change made during that leg counts.
  // Forward with x from 0 to 100 goes 0, 100, 0 and stops.
  there.onComplete = [self] { self->MoveAnchored(std::nullopt, self->fromPos, self->Leg(self->Time)); };
  MoveAnchored(from, to, std::move(there));
}

void HCTweenPosition::Loop(const glm::vec3& from, const glm::vec3& to) {
  engine::Ref<HCTweenPosition> self(*this);
  SetAnchored(from);
  std::optional<Ease> ease = ChosenEase();
  if (!ease) return;
  auto leg = Leg(Time, *ease);
  // Again from the fromPos field: in reverse the first leg ends there and the next ones hold it.
  leg.onComplete = [self, to] { self->Loop(self->fromPos, to); };
  MoveAnchored(from, to, std::move(leg));
}

void HCTweenPosition::PingPong(const glm::vec3& from, const glm::vec3& to) {
  engine::Ref<HCTweenPosition> self(*this);
  std::optional<Ease> ease = ChosenEase();
  if (!ease) return;
  auto leg = Leg(Time, *ease);
  // Swapping the two points turns the next leg round: 0 to 100, then 100 to 0. Time and the ease
  // are read again for each leg, so a change to them takes effect at the next turn.
  leg.onComplete = [self, from, to] { self->PingPong(to, from); };
  MoveAnchored(from, to, std::move(leg));  // from `from`, without setting it first
}

}  // namespace game
