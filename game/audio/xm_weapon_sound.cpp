/*
 * Plays weapon handling sounds and builds the animation events that call for them.
 * WeaponReloadSoundEvents scales a table of fractions to the length of a reload and returns times
 * with operation names. The operation called by such a name passes its clip to Play, which sends
 * it to the tagged sound player. The names in the table must therefore match the registered
 * messages of XM_WeaponSound letter for letter.
 */
#include "game/audio/xm_weapon_sound.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

SoundManager* XM_WeaponSound::XM_SoundManager() {
  // A failed lookup leaves the reference empty, so the search by tag is repeated at each call
  // until it succeeds.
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
    // The flag is not cleared again, so each component warns at most once.
    warnedNoPlayer_ = true;
    return;
  }
  // Passing exactly 1 makes Play3DSound substitute the global volume.
  player->Play3DSound(&transform(), clip, 1.0f, 0.0f);
}

namespace {

// A reload sound: the operation and its moment as a fraction of the reload clip.
struct ReloadSound {
  // From 0 at the start of the reload to 1 at its end.
  float at;
  std::string_view call;
};
struct GunReloadSounds {
  std::string_view weapon;
  std::vector<ReloadSound> sounds;
};

const std::vector<GunReloadSounds>& ReloadSoundTable() {
  static const std::vector<GunReloadSounds> table{
      {"Deagle", {{0.20f, "Play_Deagle_clipout"}, {0.65f, "Play_Deagel_clipin"}}},
      {"AK47", {{0.18f, "Play_AK47_clipout"}, {0.55f, "Play_AK47_clipin"}, {0.82f, "Play_AK47_boltpull"}}},
      {"M4A1", {{0.18f, "Play_M4A1_clipout"}, {0.55f, "Play_M4A1_clipin"}, {0.82f, "Play_M4A1_boltpull"}}},
      {"MAC10",
       {{0.18f, "Play_MAC10_clipout"}, {0.55f, "Play_MAC10_clipin"}, {0.82f, "Play_MAC10_boltpull"}}},
      {"P90",
       {{0.10f, "Play_P90_cliprelease"},
        {0.25f, "Play_P90_clipout"},
        {0.60f, "Play_P90_clipin"},
        {0.85f, "Play_P90_boltpull"}}},
      {"AUG",
       {{0.15f, "Play_AUG_clipout"},
        {0.45f, "Play_AUG_clipin"},
        {0.55f, "Play_AUG_cliphit"},
        {0.75f, "Play_AUG_boltpull"},
        {0.88f, "Play_AUG_boltrelease"}}},
      {"M95",
       {{0.10f, "Play_M95_boltpull"},
        {0.22f, "Play_M95_bulletdrop"},
        {0.40f, "Play_M95_clipout"},
        {0.70f, "Play_M95_clipin"}}},
  };
  return table;
}

}  // namespace

// The name must match exactly; an unknown one returns an empty list. For a 2-second reload the
// Deagle gets events at 0.4 s (0.20 * 2) and 1.3 s (0.65 * 2), in the table's order.
std::vector<engine::anim::ClipEventDef> WeaponReloadSoundEvents(std::string_view weapon,
                                                                float reloadSeconds) {
  std::vector<engine::anim::ClipEventDef> events;
  for (const GunReloadSounds& gun : ReloadSoundTable()) {
    if (gun.weapon != weapon) continue;
    for (const ReloadSound& sound : gun.sounds)
      events.push_back({sound.at * reloadSeconds, std::string(sound.call)});
  }
  return events;
}

}  // namespace game
