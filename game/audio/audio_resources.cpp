/*
 * Connects named clips from the sound library to the fields of the sound players, and builds the
 * two player objects from them. RegisterAudioTemplates has to run before CreateSoundManager, which
 * loads the registered template. The AssignClips overloads only fill fields and play nothing, so
 * they can run while an object is still being built.
 */
#include "game/audio/audio_resources.h"

#include "engine/core/prefab.h"
#include "game/audio/my_sound.h"
#include "game/audio/sound_manager.h"
#include "game/audio/xm_level_bg_sound.h"
#include "game/audio/xm_weapon_sound.h"

namespace game {

namespace {
// The arena backgrounds, in the order of the arena's clip list.
constexpr std::string_view kArenaBackgrounds[] = {"arena_bg_1", "arena_bg_2", "arena_bg_3", "arena_bg_4"};
}  // namespace

void RegisterAudioTemplates() {
  engine::Resources::Register(kAudioSourceTemplate, [](engine::Object& root) {
    engine::AudioSource& source = root.AddComponent<engine::AudioSource>();
    source.pitch = 1.0f;
    source.loop = false;
    source.playOnAwake = false;
    source.spatialBlend = 0.0f;
  });
}

void AssignClips(SoundManager& player, const engine::SoundLibrary& library) {
  player.btnSound = library.Find("button");
  player.getMoneySound = library.Find("coin");
  player.getWeaponSound = library.Find("gun_pickup");
  player.lowHealthSound = library.Find("low_health");
  // warning, diamond, unlock, level-up, jump, crouch, low-time and time-out have no sound in this game:
  // nothing plays them, and their shortcuts drop the request.
}

void AssignClips(MySound& player, const engine::SoundLibrary& library) {
  player.buttonSound = library.Find("button");
}

void AssignClips(XM_WeaponSound& weapon, const engine::SoundLibrary& library) {
  // The table pairs a member pointer with a clip name, so a new weapon sound needs a table entry
  // and no change here.
  for (const WeaponClipField& entry : kWeaponClipFields) weapon.*entry.field = library.Find(entry.clip);
}

void AssignClips(XM_LevelBGSound& background, const engine::SoundLibrary& library) {
  // Emptied first, so assigning twice does not double the list. A missing clip is skipped and
  // later ones move up: without "arena_bg_2", "arena_bg_3" sits at index 1.
  background.LevelBGSounds.clear();
  for (std::string_view name : kArenaBackgrounds)
    if (engine::ClipRef clip = library.Find(name)) background.LevelBGSounds.push_back(clip);
}

void AssignHomeMusic(engine::AudioSource& music, const engine::SoundLibrary& library) {
  music.clip = library.Find("home_music");
  // Puts the source on the music bus, apart from whatever bus it had before.
  music.bus = engine::AudioBus::Music;
  music.loop = true;
}

engine::Object& CreateSoundManager(engine::World& world, const engine::SoundLibrary& library) {
  engine::BuildScope build(world);  // fields first, then creation
  engine::Object& host = world.CreateObject("SoundManager");
  host.SetTag(kSoundManagerTag);
  SoundManager& player = host.AddComponent<SoundManager>();
  AssignClips(player, library);
  // The template must be in place before the build scope closes at the return, as creation runs
  // then.
  player.audioSourcePrefab = engine::Resources::Load(kAudioSourceTemplate);
  return host;
}

engine::Object& CreateMySound(engine::World& world, const engine::SoundLibrary& library) {
  // Holds creation back until the click clip is assigned.
  engine::BuildScope build(world);
  engine::Object& host = world.CreateObject("MySound");
  AssignClips(host.AddComponent<MySound>(), library);
  return host;
}

}  // namespace game
