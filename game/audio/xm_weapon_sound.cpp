#include "game/audio/xm_weapon_sound.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

SoundManager* XM_WeaponSound::XM_SoundManager() {
  if (!xm_SoundManager) {
    if (engine::Object* tagged = world().FindWithTag(kSoundManagerTag))
      xm_SoundManager = engine::Ref<SoundManager>(tagged->GetComponent<SoundManager>());
  }
  return xm_SoundManager.get();
}

void XM_WeaponSound::Play(const engine::ClipRef& clip) {
  SoundManager* player = XM_SoundManager();
  if (!player) {
    if (!warnedNoPlayer_)
      engine::Log::Warningf(
          "XM_WeaponSound on '{}': no object tagged '{}' with a SoundManager; the weapon "
          "plays no handling sounds until there is one",
          object().name(), kSoundManagerTag);
    warnedNoPlayer_ = true;
    return;
  }
  player->Play3DSound(&transform(), clip, 1.0f, 0.0f);
}

}  // namespace game
