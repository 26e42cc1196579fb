/*
 * Runs two independent routines at each enable: one returns the object to the pool, the other
 * plays its death sound. Whichever delay is shorter wins: with a return after 1 s and a sound
 * delay of 2 s, the sound is not heard.
 */
#include "game/enemies/xm_delay_destroy.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/audio/sound_manager.h"
#include "game/state/xm_utility.h"

namespace game {

SoundManager* XM_DelayDestroy::XM_SoundManager() {
  // A failed search leaves the cache empty, so the next call searches again.
  if (SoundManager* cached = xm_SoundManager.get()) return cached;
  engine::Object* host = world().FindWithTag(kSoundManagerTag);
  SoundManager* found = host ? host->GetComponent<SoundManager>() : nullptr;
  xm_SoundManager = engine::Ref<SoundManager>(found);
  return found;
}

void XM_DelayDestroy::OnEnable() {
  if (delayDestroy_b) StartRoutine(ReturnAfter(engine::Random::Range(MinDestroyDelay, MaxDestroyDelay)));
  StartRoutine(SoundAfter(PlaySoundDelay));
}

engine::Routine XM_DelayDestroy::ReturnAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  XM_Utility::Destroy(&object());
}

engine::Routine XM_DelayDestroy::SoundAfter(float seconds) {
  // Even without a delay the sound waits for the end of the frame, so a copy switched off before
  // then stays silent.
  if (seconds > 0.f)
    co_await engine::WaitForSeconds(seconds);
  else
    co_await engine::WaitForEndOfFrame();
  if (!deathSound) co_return;
  if (SoundManager* sounds = XM_SoundManager()) sounds->Play3DSound(&transform(), deathSound, 1.f, 0.f);
}

}  // namespace game
