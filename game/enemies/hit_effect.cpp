/*
 * Runs one routine per enable: wait for the end of the frame, play a random sound, wait out the
 * lifetime, give the object back.
 */
#include "game/enemies/hit_effect.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "game/audio/sound_manager.h"
#include "game/state/xm_utility.h"

namespace game {

void HitEffect::OnEnable() {
  StartRoutine(PlayAndReturn());
}

engine::Routine HitEffect::PlayAndReturn() {
  co_await engine::WaitForEndOfFrame();
  // Muted or without sounds, only the playing is skipped; the lifetime still runs and the effect
  // still goes back.
  if (SoundManager::soundVolume != 0.f && !m_HitSounds.empty()) {
    if (auto* source = object().GetComponent<engine::AudioSource>()) {
      source->clip = m_HitSounds[std::size_t(engine::Random::Range(0, int(m_HitSounds.size())))];
      if (source->clip) source->Play();
    }
  }
  co_await engine::WaitForSeconds(m_HitEffectLifeTime);
  XM_Utility::Destroy(&object());
}

}  // namespace game
