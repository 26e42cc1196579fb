#pragma once
// The game's sound content: the "AudioSource" template that the sound players borrow from the pools,
// which synthesised clip each clip field of the players holds, and the two persistent sound players
// ready-made for a scene. The clips belong to the sound library; the players share them.
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_library.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

class MySound;
class SoundManager;
class XM_LevelBGSound;
class XM_WeaponSound;

inline constexpr std::string_view kAudioSourceTemplate = "AudioSource";

// Registers the "AudioSource" template: one audio source, 2D, pitch 1, not looping, not playing on
// enable. Call once at start-up, before a sound player is made.
void RegisterAudioTemplates();

// Fills the clip fields from the library. A clip missing from the library is logged by the library and
// stays empty (its sound drops silently).
void AssignClips(SoundManager& player, const engine::SoundLibrary& library);
void AssignClips(MySound& player, const engine::SoundLibrary& library);
void AssignClips(XM_WeaponSound& weapon, const engine::SoundLibrary& library);
void AssignClips(XM_LevelBGSound& background, const engine::SoundLibrary& library);
// The home screen's music: its clip, looping.
void AssignHomeMusic(engine::AudioSource& music, const engine::SoundLibrary& library);

// A root object "SoundManager" tagged "XM_SoundManager" with a SoundManager whose clips and template
// are set; it survives scene loads (unless one lives already: then the new object destroys itself).
engine::Object& CreateSoundManager(engine::World& world, const engine::SoundLibrary& library);
// A root object "MySound" with a MySound whose click is set.
engine::Object& CreateMySound(engine::World& world, const engine::SoundLibrary& library);

}  // namespace game
