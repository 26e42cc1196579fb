/*
 * Runs a reload as a game-time deadline with an animator trigger beside it. Begin stores the
 * handler and the end time, OnUpdate reports to the handler once that time is reached, and Cancel,
 * which OnDisable also calls, reports an interruption instead. The clock alone decides when the
 * reload is over, whatever the clip is doing.
 */
#include "framework/weapon_reloader.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "framework/weapon_handler.h"

namespace framework {

void WeaponReloader::OnCreate() {
  if (!animator)
    animator =
        engine::Ref<engine::anim::Animator>(object().GetComponentInChildren<engine::anim::Animator>(true));
}

float WeaponReloader::ReloadClipLength() const {
  const engine::anim::Animator* a = animator.get();
  if (!a || !a->controller()) return 0.f;
  int index = a->controller()->FindState(engine::anim::StringToHash(reloadState));
  if (index < 0) return 0.f;
  const engine::anim::State& state = a->controller()->states()[std::size_t(index)];
  // A 3 second clip at speed 1.5 lasts 2 seconds; a speed of zero or less gives 0 instead of a
  // division by zero or a negative length.
  return state.speed > 0.f ? state.length / state.speed : 0.f;
}

void WeaponReloader::Begin(WeaponHandler& handler) {
  handler_ = engine::Ref<WeaponHandler>(handler);
  endsAt_ = engine::Time::time() + double(reloadTime);
  reloading_ = true;
  if (engine::anim::Animator* a = animator.get()) a->SetTrigger(reloadTrigger);
}

void WeaponReloader::Cancel() {
  if (!reloading_) return;
  reloading_ = false;
  // A trigger the animator has not consumed yet would otherwise start the clip after the cancel.
  if (engine::anim::Animator* a = animator.get()) a->ResetTrigger(reloadTrigger);
  if (WeaponHandler* h = handler_.get()) h->OnReloadInterrupted(*this);
}

void WeaponReloader::OnUpdate() {
  if (!reloading_ || engine::Time::time() < endsAt_) return;
  // Cleared before the handler is told, so a Begin made inside that call is not wiped out.
  reloading_ = false;
  if (WeaponHandler* h = handler_.get()) h->OnReloadTimeUp(*this);
}

// A hidden gun (the player switched away) keeps none of its reload.
void WeaponReloader::OnDisable() {
  Cancel();
}

engine::anim::ControllerDef WeaponAnimatorDef(std::string name, float reloadSeconds,
                                              std::vector<engine::anim::ClipEventDef> reloadEvents) {
  using namespace engine::anim;
  ControllerDef def;
  def.name = std::move(name);
  // These names must match reloadTrigger and reloadState, which both default to "Reload".
  def.parameters = {{"Reload", ParamKind::Trigger}};
  def.states = {
      {"Idle", {1.f, true}, {{"Reload", {When::Trigger("Reload")}}}},
      {"Reload", {reloadSeconds, false, 1.f, std::move(reloadEvents)}, {{"Idle", {}, 1.f}}},
  };
  return def;
}

}  // namespace framework
