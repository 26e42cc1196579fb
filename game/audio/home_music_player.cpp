/*
 * Sets the music's volume at start and leaves the playing to a delayed call by name.
 */
#include "game/audio/home_music_player.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/audio/sound_manager.h"

namespace game {

namespace {
constexpr float kMusicStartDelay = 1.5f;  // seconds of game time after the first frame
}  // namespace

void HomeMusicPlayer::OnStart() {
  if (SoundManager::soundVolume == 0.0f) return;  // the music never starts
  engine::AudioSource* music = BGMusicAudioSource.get();
  if (!music) {
    engine::Log::Warningf("{} on '{}': no music source set; the home music does not play",
                          engine::TypeName(typeid(*this)), object().name());
    return;
  }
  music->volume = SoundManager::soundVolume;
  // The volume is already fixed here, so a change to soundVolume during the delay does not reach
  // this music.
  Invoke("PlayBGMusic", kMusicStartDelay);
}

void HomeMusicPlayer::PlayBGMusic() {
  // The source is resolved again because it may have gone during the delay.
  if (engine::AudioSource* music = BGMusicAudioSource.get()) music->Play();
}

}  // namespace game
