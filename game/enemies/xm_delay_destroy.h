#pragma once
// XM_DelayDestroy: a death effect (bones falling apart, crate splinters) spawned from the pool where
// something died. Each time it is handed out it plays its death sound in 3D after a delay through
// the scene's sound manager and, if asked, goes back to the pool after a random delay.
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace game {

class SoundManager;

class XM_DelayDestroy : public engine::Component {
 public:
  bool delayDestroy_b = true;
  float MinDestroyDelay = 1.f, MaxDestroyDelay = 1.f;  // seconds of game time
  float PlaySoundDelay = 0.f;                          // seconds of game time
  engine::ClipRef deathSound;

  // The sound manager on the object tagged "XM_SoundManager", looked up once; nullptr without one.
  SoundManager* XM_SoundManager();

 protected:
  // Every hand-out; the preload's at-once switch-off ends both routines (see HitEffect).
  void OnEnable() override;

 private:
  engine::Routine ReturnAfter(float seconds);
  engine::Routine SoundAfter(float seconds);
  engine::Ref<SoundManager> xm_SoundManager;
};

}  // namespace game
