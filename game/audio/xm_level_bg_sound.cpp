#include "game/audio/xm_level_bg_sound.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "game/audio/sound_manager.h"

namespace game {

namespace {
constexpr float kFirstStartDelay = 2.0f;  // seconds of game time after the first frame
constexpr float kReplayPeriod = 8.0f;     // seconds of game time between two picks
constexpr float kQuietestDrop = 0.3f;     // a loud background plays up to this much below the global volume
}  // namespace

void XM_LevelBGSound::OnStart() {
  Invoke("PlayMusic", kFirstStartDelay);
}

void XM_LevelBGSound::PlayMusic() {
  StartRoutine("PlayLevelBGMusic", PlayLevelBGMusic());
}

engine::Routine XM_LevelBGSound::PlayLevelBGMusic() {
  for (;;) {
    if (SoundManager::soundVolume == 0.0f) co_return;
    PlayRandomClip();
    co_await engine::WaitForSeconds(kReplayPeriod);
  }
}

void XM_LevelBGSound::PlayRandomClip() {
  if (LevelBGSounds.empty()) {
    // An empty list would pick entry 0 of nothing; it waits instead, like an unset one.
    if (!warned_)
      engine::Log::Warningf("XM_LevelBGSound on '{}': no background clips; the arena stays quiet",
                            object().name());
    warned_ = true;
    return;
  }
  engine::AudioSource* source = BGMusicAudioSource.get();
  if (!source) {
    if (!warned_)
      engine::Log::Warningf("XM_LevelBGSound on '{}': no source set; the arena stays quiet", object().name());
    warned_ = true;
    return;
  }
  // The upper bound is excluded: with n clips one of the first n - 1 plays (with one clip, that one).
  const int i = engine::Random::Range(0, int(LevelBGSounds.size()) - 1);
  source->clip = LevelBGSounds[std::size_t(i)];
  float v = SoundManager::soundVolume;
  if (v > 0.5f) v = engine::Random::Range(v - kQuietestDrop, v);
  source->volume = v;
  source->bus = engine::AudioBus::Music;
  source->loop = false;
  source->Play();
}

}  // namespace game
