#pragma once
// SoundManager: the game's persistent sound player. Every short sound borrows an audio-source object from
// MyPoolManager, plays one clip on it (2D, or 3D at a transform's position) and parks it again when the
// clip is over. Its object carries the tag "XM_SoundManager". It owns no borrowed object: the pool does.
#include <string_view>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "game/audio/borrowed_sound.h"

namespace game {

inline constexpr std::string_view kSoundManagerTag = "XM_SoundManager";

class SoundManager : public engine::Component {
 public:
  // Named clips of the shortcut operations (set in the scene).
  engine::ClipRef btnSound, warningSOund, getMoneySound, getDiamondSound, getWeaponSound, unlockSound,
      levelUpSound, jumpSound, crouchSound, lowHealthSound, lowTimeSound, timeIsRunOutSound;
  const engine::Prefab* audioSourcePrefab = nullptr;  // borrowed from the pool (set in the scene)

  static inline float soundVolume = 1.0f;  // global sound volume
  static inline bool isMute = false;       // global mute
  static inline engine::Ref<SoundManager> Instance;

  // Each does nothing without a live SoundManager. A delay is in seconds of game time.
  static void PlaySound(const engine::ClipRef& sound);
  static void PlaySound(const engine::ClipRef& sound, float volume);
  static void PlaySound(const engine::ClipRef& sound, float volume, float delay);
  // 3D at `pos`'s world position when called (the sound does not follow it); a null `pos` plays 2D.
  static void PlaySound(engine::Transform* pos, const engine::ClipRef& sound);
  static void PlaySound(engine::Transform* pos, const engine::ClipRef& sound, float volume);
  static void PlaySound(engine::Transform* pos, const engine::ClipRef& sound, float volume, float delay);

  static void PlayBtnSound();
  static void PlayWarningSound();
  static void PlayGetMoneySound();
  static void PlayGetDiamondSound();
  static void PlayGetWeaponSound();
  static void PlayUnlockSound();
  static void PlayJumpSound();
  static void PlayCrouchSound();
  static void PlayLowHealthSound();
  static void PlayLowTimeSound();
  static void PlayTimeRunOutSound();
  static void PlayLevelUpSound();

  // A volume of exactly 1 means the global volume (soundVolume).
  void Play2DSound(const engine::ClipRef& sound, float volume, float delay);
  void Play3DSound(engine::Transform* pos, const engine::ClipRef& sound, float volume, float delay);

  SoundManager();
  int waitingStarts() const { return borrowed_.waiting(); }

 protected:
  void OnCreate() override;

 private:
  void PlaySoundInternal(const engine::ClipRef& sound, float volume, engine::Transform* pos, float delay);

  BorrowedSoundPlayer borrowed_;
};

}  // namespace game
