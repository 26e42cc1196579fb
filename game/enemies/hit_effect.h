#pragma once
// HitEffect: an impact effect (a bullet hole's puff, a spark, the muzzle flash) spawned from the
// pool. Each time it is handed out it plays one of its sounds on its own audio source and goes back
// to the pool after its lifetime. Not here: where it is spawned (the surface manager, the weapon).
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

class HitEffect : public engine::Component {
 public:
  std::vector<engine::ClipRef> m_HitSounds;
  float m_HitEffectLifeTime = 1.f;  // seconds of game time

 protected:
  // Every hand-out, not only the first: the copy is reused. The pool's preload switches a new copy
  // on and off at once; the routine ends with that switch-off, so a preloaded copy stays silent.
  void OnEnable() override;

 private:
  engine::Routine PlayAndReturn();
};

}  // namespace game
