/*
 * Funnels the game's sound requests into PlaySoundInternal, which captions, filters and then plays
 * them on objects borrowed from MyPoolManager. The static PlaySound forms resolve the live
 * Instance and fill in soundVolume, a null position or a zero delay where the caller gave none.
 * The shortcuts pick a clip field of Instance and use the simplest of those forms. Play2DSound and
 * Play3DSound adjust the volume first and then take the same static route. A non-null transform
 * decides two things along the way: whether the sound is captioned and whether it is spatial.
 */
#include "game/audio/sound_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "game/aids/aid_feed.h"
#include "game/pools/my_pool_manager.h"

namespace game {

// The game's sounds borrow from MyPoolManager.
SoundManager::SoundManager() : borrowed_("SoundManager", SoundPool::Of<MyPoolManager>()) {}

// Until this has run, the static requests find no Instance and do nothing.
void SoundManager::OnCreate() {
  engine::ClaimPersistentInstance(Instance, *this);
}

// --- Static play requests ------------------------------------------------------------------------

void SoundManager::PlaySound(const engine::ClipRef& sound) {
  if (SoundManager* live = Instance.get()) live->PlaySoundInternal(sound, soundVolume, nullptr, 0.0f);
}

// The volume is taken literally: 1 stays 1 here, whereas Play2DSound would turn it into
// soundVolume.
void SoundManager::PlaySound(const engine::ClipRef& sound, float volume) {
  if (SoundManager* live = Instance.get()) live->PlaySoundInternal(sound, volume, nullptr, 0.0f);
}

void SoundManager::PlaySound(const engine::ClipRef& sound, float volume, float delay) {
  if (SoundManager* live = Instance.get()) live->PlaySoundInternal(sound, volume, nullptr, delay);
}

void SoundManager::PlaySound(engine::Transform* pos, const engine::ClipRef& sound) {
  if (SoundManager* live = Instance.get()) live->PlaySoundInternal(sound, soundVolume, pos, 0.0f);
}

void SoundManager::PlaySound(engine::Transform* pos, const engine::ClipRef& sound, float volume) {
  if (SoundManager* live = Instance.get()) live->PlaySoundInternal(sound, volume, pos, 0.0f);
}

void SoundManager::PlaySound(engine::Transform* pos, const engine::ClipRef& sound, float volume,
                             float delay) {
  if (SoundManager* live = Instance.get()) live->PlaySoundInternal(sound, volume, pos, delay);
}

// --- Shortcuts -----------------------------------------------------------------------------------

void SoundManager::PlayBtnSound() {
  // The shortcuts test Instance themselves because the clip is read through it before PlaySound is
  // entered.
  if (Instance) PlaySound(Instance->btnSound);
}
void SoundManager::PlayWarningSound() {
  if (Instance) PlaySound(Instance->warningSOund);
}
void SoundManager::PlayGetMoneySound() {
  if (Instance) PlaySound(Instance->getMoneySound);
}
void SoundManager::PlayGetDiamondSound() {
  if (Instance) PlaySound(Instance->getDiamondSound);
}
void SoundManager::PlayGetWeaponSound() {
  if (Instance) PlaySound(Instance->getWeaponSound);
}
void SoundManager::PlayUnlockSound() {
  if (Instance) PlaySound(Instance->unlockSound);
}
void SoundManager::PlayJumpSound() {
  if (Instance) PlaySound(Instance->jumpSound);
}
void SoundManager::PlayCrouchSound() {
  if (Instance) PlaySound(Instance->crouchSound);
}
void SoundManager::PlayLowHealthSound() {
  if (Instance) PlaySound(Instance->lowHealthSound);
}
void SoundManager::PlayLowTimeSound() {
  if (Instance) PlaySound(Instance->lowTimeSound);
}
void SoundManager::PlayTimeRunOutSound() {
  if (Instance) PlaySound(Instance->timeIsRunOutSound);
}
void SoundManager::PlayLevelUpSound() {
  if (Instance) PlaySound(Instance->levelUpSound);
}

// --- Instance requests ---------------------------------------------------------------------------

void SoundManager::Play2DSound(const engine::ClipRef& sound, float volume, float delay) {
  // Only exactly 1 is replaced: with soundVolume at 0.4, a volume of 1 becomes 0.4, but 0.9 stays
  // 0.9 and is louder.
  if (volume == 1.0f) volume = soundVolume;
  // This goes through the static form, so the sound is played by Instance, whichever object the
  // call was made on.
  PlaySound(sound, volume, delay);
}

void SoundManager::Play3DSound(engine::Transform* pos, const engine::ClipRef& sound, float volume,
                               float delay) {
  if (volume == 1.0f) volume = soundVolume;
  PlaySound(pos, sound, volume, delay);
}

void SoundManager::PlaySoundInternal(const engine::ClipRef& sound, float volume, engine::Transform* pos,
                                     float delay) {
  // This check comes first because the caption below dereferences the clip.
  if (!sound) return;
  // Captions are for players who cannot hear it, so a muted sound is captioned too.
  if (pos) AidFeed::Of(world()).NoteSound(*pos, *sound);
  // It has to stay below the caption step; moved above it, muted sounds would lose their captions.
  if (volume <= 0.0f || isMute) return;
  MyPoolManager* pool = MyPoolManager::Instance();
  if (!pool) return;
  if (!audioSourcePrefab) {
    engine::Log::Warningf("SoundManager: no audio-source template set; clip '{}' does not play", sound->name);
    return;
  }
  // The position is read now, before any delay, and the request carries no pointer to `pos`, so
  // that transform may be gone when a delayed sound starts. Without one, the pool's position fills
  // the field and the sound is not spatial.
  const glm::vec3 position = pos ? pos->position() : pool->transform().position();
  borrowed_.Play(*this, {.prefab = audioSourcePrefab,
                         .position = position,
                         .parent = &pool->transform(),
                         .sound = sound,
                         .volume = volume,
                         .delay = delay,
                         .spatial = pos != nullptr});
}

}  // namespace game
