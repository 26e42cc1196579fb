/*
 * Builds the fade legs of the four styles on top of the target operations that a derived component
 * supplies. Play checks the target once, then the style method starts a leg, and that leg's
 * completion callback starts the next one or ends the run.
 */
#include "game/feedback/alpha_tween.h"

namespace game {

void AlphaTween::PlayForward() {
  Play(StartAlpha, EndAlpha);
}

void AlphaTween::PlayReverse() {
  Play(EndAlpha, StartAlpha);
}

void AlphaTween::Play(float from, float to) {
  if (!HasTarget()) return;
  PlayStyle(from, to);
}

engine::tween::TweenDef AlphaTween::FirstLeg() {
  engine::Ref<AlphaTween> self(*this);
  auto leg = Leg(durtion);
  leg.onUpdate = [self] { self->AfterFirstLegUpdate(); };
  return leg;
}

void AlphaTween::Once(const float& from, const float& to) {
  engine::Ref<AlphaTween> self(*this);
  SetTargetAlpha(from);
  auto leg = FirstLeg();
  leg.onComplete = [self] { self->RaiseOnComplete(); };
  FadeTarget(to, std::move(leg));
}

// Neither leg raises OnComplete; only Once does.
void AlphaTween::Repeatedly(const float& from, const float& to) {
  engine::Ref<AlphaTween> self(*this);
  SetTargetAlpha(from);
  auto there = FirstLeg();
  there.onComplete = [self, from] { self->FadeTarget(from, self->Leg(self->durtion)); };  // back, and stop
  FadeTarget(to, std::move(there));
}

void AlphaTween::Loop(const float& from, const float& to) {
  engine::Ref<AlphaTween> self(*this);
  SetTargetAlpha(from);
  auto leg = FirstLeg();
  // Going through Loop again puts the alpha back to the start before the next leg: forward from 0
  // to 1, it jumps to 0 and fades to 1 each round.
  leg.onComplete = [self, from, to] { self->Loop(from, to); };
  // Towards the EndAlpha field whatever the direction: in reverse this holds EndAlpha.
  FadeTarget(EndAlpha, std::move(leg));
}

// With 0 and 1 as the ends and a current alpha of 0.4, the legs run 0.4 to 1, 1 to 0, 0 to 1 and
// so on.
void AlphaTween::PingPong(const float& from, const float& to) {
  engine::Ref<AlphaTween> self(*this);
  auto leg = FirstLeg();
  leg.onComplete = [self, from, to] { self->PingPong(to, from); };
  FadeTarget(to, std::move(leg));  // from the current alpha
}

}  // namespace game
