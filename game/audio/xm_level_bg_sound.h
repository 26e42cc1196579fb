#pragma once
// XM_LevelBGSound: an arena's background sound. Two seconds after the first frame it starts a loop that,
// every 8 seconds of game time, plays a randomly chosen background clip on its source at a volume a
// little below the global one. It lives and dies with the arena scene; it owns no source or clip.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace game {

class XM_LevelBGSound : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> BGMusicAudioSource;
  std::vector<engine::ClipRef> LevelBGSounds;  // empty: nothing plays, the loop keeps waiting

  void PlayMusic();
  ENGINE_MESSAGES(ENGINE_MESSAGE(XM_LevelBGSound, PlayMusic))

 protected:
  void OnStart() override;

 private:
  engine::Routine PlayLevelBGMusic();
  void PlayRandomClip();

  bool warned_ = false;
};

}  // namespace game
