#pragma once
// MySound: the service layer's persistent sound player. Like SoundManager it borrows an audio-source
// object per sound, here from MyPool, and parks it again when the clip is over; its 3D forms take a
// world position, and no volume is substituted. It owns no borrowed object: the pool does.
#include <glm/vec3.hpp>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "game/audio/borrowed_sound.h"

namespace game {

class MySound : public engine::Component {
 public:
  engine::ClipRef buttonSound;  // the service layer's click (set in the scene)

  static inline float SoundVolume = 1.0f;  // global sound volume of the service layer
  static inline bool isMute = false;       // global mute of the service layer
  static inline engine::Ref<MySound> Instance;

  // Each does nothing without a live MySound. A delay is in seconds of game time.
  static void PlayBtnSound();
  static void Play2DSound(const engine::ClipRef& sound);
  static void Play2DSound(const engine::ClipRef& sound, float volume);
  static void Play2DSound(const engine::ClipRef& sound, float volume, float delay);
  static void Play3DSound(const glm::vec3& position, const engine::ClipRef& sound);
  static void Play3DSound(const glm::vec3& position, const engine::ClipRef& sound, float volume);
  static void Play3DSound(const glm::vec3& position, const engine::ClipRef& sound, float volume, float delay);

  MySound();
  int waitingStarts() const { return borrowed_.waiting(); }

 protected:
  void OnCreate() override;

 private:
  void Play2DSoundInternal(const engine::ClipRef& sound, float volume, float delay);
  void Play3DSoundInternal(const glm::vec3& position, const engine::ClipRef& sound, float volume,
                           float delay);
  // Both: borrow at `position` under this player's own transform, play now or after `delay`.
  void PlayBorrowed(const glm::vec3& position, const engine::ClipRef& sound, float volume, float delay,
                    bool spatial);
  const engine::Prefab* audioSourcePrefab = nullptr;  // the "AudioSource" template, loaded at creation
  engine::Transform* myTransform = nullptr;           // parent of every borrowed object
  BorrowedSoundPlayer borrowed_;
};

}  // namespace game
