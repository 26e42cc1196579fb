#pragma once
// XM_WeaponSound: on a first-person weapon model, the named operations its reload and handling
// animations call at fixed frames; each plays one clip as a 3D sound at the weapon through the sound
// player tagged "XM_SoundManager", which it looks up once and keeps. It owns no sound player or clip.
#include <array>
#include <string_view>
#include <vector>

#include "engine/anim/controller_def.h"

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/audio/sound_manager.h"

namespace game {

class XM_WeaponSound : public engine::Component {
 public:
  engine::ClipRef ak47_boltpull;
  engine::ClipRef ak47_clipin;
  engine::ClipRef ak47_clipout;
  engine::ClipRef deagle_clipin;
  engine::ClipRef deagle_clipout;
  engine::ClipRef m4a1_boltpull;
  engine::ClipRef m4a1_clipin;
  engine::ClipRef m4a1_clipout;
  engine::ClipRef m4a1_deploy;
  engine::ClipRef mac10_boltpull;
  engine::ClipRef mac10_clipin;
  engine::ClipRef mac10_clipout;
  engine::ClipRef p90_boltpull;
  engine::ClipRef p90_clipin;
  engine::ClipRef p90_clipout;
  engine::ClipRef p90_cliprelease;
  engine::ClipRef aug_clipin;
  engine::ClipRef aug_clipout;
  engine::ClipRef aug_cliphit;
  engine::ClipRef aug_boltpull;
  engine::ClipRef aug_boltrelease;
  engine::ClipRef m95_boltpull;
  engine::ClipRef m95_clipin;
  engine::ClipRef m95_clipout;
  engine::ClipRef m95_bulletdrop;

  engine::Ref<SoundManager> xm_SoundManager;  // empty until first needed

  // The sound player: looked up by tag the first time (and again only after it is gone).
  SoundManager* XM_SoundManager();

  // One operation per clip, called by name from animation events; the Deagle's clip-in is spelt
  // Play_Deagel_clipin, as the animations call it.
  void Play_AK47_boltpull() { Play(ak47_boltpull); }
  void Play_AK47_clipin() { Play(ak47_clipin); }
  void Play_AK47_clipout() { Play(ak47_clipout); }
  void Play_Deagel_clipin() { Play(deagle_clipin); }
  void Play_Deagle_clipout() { Play(deagle_clipout); }
  void Play_M4A1_boltpull() { Play(m4a1_boltpull); }
  void Play_M4A1_clipin() { Play(m4a1_clipin); }
  void Play_M4A1_clipout() { Play(m4a1_clipout); }
  void Play_M4A1_deploy() { Play(m4a1_deploy); }
  void Play_MAC10_boltpull() { Play(mac10_boltpull); }
  void Play_MAC10_clipin() { Play(mac10_clipin); }
  void Play_MAC10_clipout() { Play(mac10_clipout); }
  void Play_P90_boltpull() { Play(p90_boltpull); }
  void Play_P90_clipin() { Play(p90_clipin); }
  void Play_P90_clipout() { Play(p90_clipout); }
  void Play_P90_cliprelease() { Play(p90_cliprelease); }
  void Play_AUG_clipin() { Play(aug_clipin); }
  void Play_AUG_clipout() { Play(aug_clipout); }
  void Play_AUG_cliphit() { Play(aug_cliphit); }
  void Play_AUG_boltpull() { Play(aug_boltpull); }
  void Play_AUG_boltrelease() { Play(aug_boltrelease); }
  void Play_M95_boltpull() { Play(m95_boltpull); }
  void Play_M95_clipin() { Play(m95_clipin); }
  void Play_M95_clipout() { Play(m95_clipout); }
  void Play_M95_bulletdrop() { Play(m95_bulletdrop); }

  ENGINE_MESSAGES(
      ENGINE_MESSAGE(XM_WeaponSound, Play_AK47_boltpull), ENGINE_MESSAGE(XM_WeaponSound, Play_AK47_clipin),
      ENGINE_MESSAGE(XM_WeaponSound, Play_AK47_clipout), ENGINE_MESSAGE(XM_WeaponSound, Play_Deagel_clipin),
      ENGINE_MESSAGE(XM_WeaponSound, Play_Deagle_clipout), ENGINE_MESSAGE(XM_WeaponSound, Play_M4A1_boltpull),
      ENGINE_MESSAGE(XM_WeaponSound, Play_M4A1_clipin), ENGINE_MESSAGE(XM_WeaponSound, Play_M4A1_clipout),
      ENGINE_MESSAGE(XM_WeaponSound, Play_M4A1_deploy), ENGINE_MESSAGE(XM_WeaponSound, Play_MAC10_boltpull),
      ENGINE_MESSAGE(XM_WeaponSound, Play_MAC10_clipin), ENGINE_MESSAGE(XM_WeaponSound, Play_MAC10_clipout),
      ENGINE_MESSAGE(XM_WeaponSound, Play_P90_boltpull), ENGINE_MESSAGE(XM_WeaponSound, Play_P90_clipin),
      ENGINE_MESSAGE(XM_WeaponSound, Play_P90_clipout), ENGINE_MESSAGE(XM_WeaponSound, Play_P90_cliprelease),
      ENGINE_MESSAGE(XM_WeaponSound, Play_AUG_clipin), ENGINE_MESSAGE(XM_WeaponSound, Play_AUG_clipout),
      ENGINE_MESSAGE(XM_WeaponSound, Play_AUG_cliphit), ENGINE_MESSAGE(XM_WeaponSound, Play_AUG_boltpull),
      ENGINE_MESSAGE(XM_WeaponSound, Play_AUG_boltrelease), ENGINE_MESSAGE(XM_WeaponSound, Play_M95_boltpull),
      ENGINE_MESSAGE(XM_WeaponSound, Play_M95_clipin), ENGINE_MESSAGE(XM_WeaponSound, Play_M95_clipout),
      ENGINE_MESSAGE(XM_WeaponSound, Play_M95_bulletdrop))

 private:
  void Play(const engine::ClipRef& clip);

  bool warnedNoPlayer_ = false;
};

// Each clip field of XM_WeaponSound and the name of the synthesised clip it holds.
struct WeaponClipField {
  engine::ClipRef XM_WeaponSound::*field;
  std::string_view clip;
};
inline constexpr std::array<WeaponClipField, 25> kWeaponClipFields{{
    {&XM_WeaponSound::ak47_boltpull, "ak47_boltpull"},
    {&XM_WeaponSound::ak47_clipin, "ak47_clipin"},
    {&XM_WeaponSound::ak47_clipout, "ak47_clipout"},
    {&XM_WeaponSound::deagle_clipin, "deagle_clipin"},
    {&XM_WeaponSound::deagle_clipout, "deagle_clipout"},
    {&XM_WeaponSound::m4a1_boltpull, "m4a1_boltpull"},
    {&XM_WeaponSound::m4a1_clipin, "m4a1_clipin"},
    {&XM_WeaponSound::m4a1_clipout, "m4a1_clipout"},
    {&XM_WeaponSound::m4a1_deploy, "m4a1_deploy"},
    {&XM_WeaponSound::mac10_boltpull, "mac10_boltpull"},
    {&XM_WeaponSound::mac10_clipin, "mac10_clipin"},
    {&XM_WeaponSound::mac10_clipout, "mac10_clipout"},
    {&XM_WeaponSound::p90_boltpull, "p90_boltpull"},
    {&XM_WeaponSound::p90_clipin, "p90_clipin"},
    {&XM_WeaponSound::p90_clipout, "p90_clipout"},
    {&XM_WeaponSound::p90_cliprelease, "p90_cliprelease"},
    {&XM_WeaponSound::aug_clipin, "aug_clipin"},
    {&XM_WeaponSound::aug_clipout, "aug_clipout"},
    {&XM_WeaponSound::aug_cliphit, "aug_cliphit"},
    {&XM_WeaponSound::aug_boltpull, "aug_boltpull"},
    {&XM_WeaponSound::aug_boltrelease, "aug_boltrelease"},
    {&XM_WeaponSound::m95_boltpull, "m95_boltpull"},
    {&XM_WeaponSound::m95_clipin, "m95_clipin"},
    {&XM_WeaponSound::m95_clipout, "m95_clipout"},
    {&XM_WeaponSound::m95_bulletdrop, "m95_bulletdrop"},
}};

// The sound events of a gun's reload clip: the XM_WeaponSound operations its reload animation calls
// and when, spread over a clip of `reloadSeconds` (clip out first, clip in, then the bolt where the
// gun has one). A weapon without handling sounds gets none.
std::vector<engine::anim::ClipEventDef> WeaponReloadSoundEvents(std::string_view weapon, float reloadSeconds);

}  // namespace game
