/*
 * Turns static play requests into sounds on objects borrowed from MyPool. Each static form finds
 * the live Instance, fills in SoundVolume or a zero delay where the caller gave none, and calls
 * the 2D or 3D internal method. Those drop requests that would be silent and meet in PlayBorrowed,
 * which hands a single request to borrowed_. OnCreate has to run first, as it claims Instance and
 * sets the template and parent that PlayBorrowed uses.
 */
#include "game/audio/my_sound.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "game/audio/audio_resources.h"
#include "game/pools/my_pool_manager.h"

namespace game {

// The service layer's sounds borrow from MyPool.
MySound::MySound() : borrowed_("MySound", SoundPool::Of<MyPool>()) {}

void MySound::OnCreate() {
  engine::ClaimPersistentInstance(Instance, *this);
  audioSourcePrefab = engine::Resources::Load(kAudioSourceTemplate);
  // A failed load leaves the pointer null, and PlayBorrowed then drops each request without a
  // further message.
  if (!audioSourcePrefab)
    engine::Log::Warningf("MySound: no template named '{}' is registered; the service layer plays no sounds",
                          kAudioSourceTemplate);
  myTransform = &transform();
}

void MySound::PlayBtnSound() {
  // The test guards the argument, which reads buttonSound through Instance before Play2DSound can
  // make its own check.
  if (Instance) Play2DSound(Instance->buttonSound);
}

void MySound::Play2DSound(const engine::ClipRef& sound) {
  if (MySound* live = Instance.get()) live->Play2DSoundInternal(sound, SoundVolume, 0.0f);
}

// The given volume replaces SoundVolume and is not scaled by it: with SoundVolume at 0, a call
// with 0.8 still asks for 0.8.
void MySound::Play2DSound(const engine::ClipRef& sound, float volume) {
  if (MySound* live = Instance.get()) live->Play2DSoundInternal(sound, volume, 0.0f);
}

void MySound::Play2DSound(const engine::ClipRef& sound, float volume, float delay) {
  if (MySound* live = Instance.get()) live->Play2DSoundInternal(sound, volume, delay);
}

void MySound::Play3DSound(const glm::vec3& position, const engine::ClipRef& sound) {
  if (MySound* live = Instance.get()) live->Play3DSoundInternal(position, sound, SoundVolume, 0.0f);
}

void MySound::Play3DSound(const glm::vec3& position, const engine::ClipRef& sound, float volume) {
  if (MySound* live = Instance.get()) live->Play3DSoundInternal(position, sound, volume, 0.0f);
}

void MySound::Play3DSound(const glm::vec3& position, const engine::ClipRef& sound, float volume,
                          float delay) {
  if (MySound* live = Instance.get()) live->Play3DSoundInternal(position, sound, volume, delay);
}

void MySound::Play2DSoundInternal(const engine::ClipRef& sound, float volume, float delay) {
  // Mute and volume are judged at the request, before any delay starts.
  if (volume <= 0.0f || isMute || !sound) return;
  MyPool* pool = MyPool::Instance.get();
  if (!pool) return;
  // A 2D request has no place of its own, so the pool's position fills the field.
  PlayBorrowed(pool->transform().position(), sound, volume, delay, false);
}

void MySound::Play3DSoundInternal(const glm::vec3& position, const engine::ClipRef& sound, float volume,
                                  float delay) {
  if (volume <= 0.0f || isMute || !sound) return;
  if (!MyPool::Instance) return;
  PlayBorrowed(position, sound, volume, delay, true);
}

void MySound::PlayBorrowed(const glm::vec3& position, const engine::ClipRef& sound, float volume, float delay,
                           bool spatial) {
  if (!audioSourcePrefab) return;  // said once at creation
  borrowed_.Play(*this, {.prefab = audioSourcePrefab,
                         .position = position,
                         .parent = myTransform,
                         .sound = sound,
                         .volume = volume,
                         .delay = delay,
                         .spatial = spatial});
}

}  // namespace game
