#pragma once
// The home screen's music start, shared by XM_HomeBGSound and XM_HomeMusicManager (which behave alike):
// at the first frame, unless the global sound volume is 0, the music source takes that volume and
// starts 1.5 seconds later with the clip and looping the scene gave it. Owns no source.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class HomeMusicPlayer : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> BGMusicAudioSource;  // clip and looping set in the scene

  void PlayBGMusic();
  ENGINE_MESSAGES(ENGINE_MESSAGE(HomeMusicPlayer, PlayBGMusic))

 protected:
  void OnStart() override;
};

}  // namespace game
