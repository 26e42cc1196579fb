#pragma once
// A gun's reload: it plays the gun's reload clip (an animator state whose clip events call named
// operations on the gun's object, such as its reload sounds) and, when the gun's reload time is up,
// tells the weapon handler to move rounds from the spare count into the magazine. A reload ends
// without rounds when the gun's object is hidden (a weapon switch) or the handler cancels it.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/controller_def.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace framework {

class WeaponHandler;

class WeaponReloader : public engine::Component {
 public:
  float reloadTime = 2.f;                        // seconds of game time; the gun's WeaponDef sets it
  engine::Ref<engine::anim::Animator> animator;  // found on the object or its children when created
  std::string reloadTrigger = "Reload";          // the trigger that starts the reload clip
  std::string reloadState = "Reload";            // the state that plays it

  // Seconds the reload clip lasts at its speed; 0 without an animator or such a state.
  float ReloadClipLength() const;
  bool IsReloading() const { return reloading_; }
  // Starts the clip and the clock; the handler hears back when the time is up.
  void Begin(WeaponHandler& handler);
  // Ends a reload in progress without rounds.
  void Cancel();

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  engine::Ref<WeaponHandler> handler_;
  double endsAt_ = 0;  // game time
  bool reloading_ = false;
};

// The controller a gun's animator needs for its reload: an idle state and a reload state of
// `reloadSeconds` with `reloadEvents`, entered on the trigger "Reload" and left at its end.
engine::anim::ControllerDef WeaponAnimatorDef(std::string name, float reloadSeconds,
                                              std::vector<engine::anim::ClipEventDef> reloadEvents = {});

}  // namespace framework
