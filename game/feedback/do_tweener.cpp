/*
 * Prepares a tween component at creation, starts it if asked, and builds its legs.
 */
#include "game/feedback/do_tweener.h"

namespace game {

void DoTweener::OnCreate() {
  // A handler assigned before creation is kept.
  if (!OnComplete) OnComplete = [] {};
  DoAwake();
}

void DoTweener::OnStart() {
  if (IsStartRun) PlayForward();
}

engine::tween::TweenDef DoTweener::Leg(float d, engine::tween::Ease ease) {
  engine::tween::TweenDef def;
  def.duration = d;
  def.ease = ease;
  def.link = engine::Ref<engine::Handled>(*this);
  return def;
}

}  // namespace game
