#include "game/audio/my_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "game/audio/audio_resources.h"
#include "game/feedback/delay_to_invoke.h"
#include "game/pools/my_pool_manager.h"

namespace game {

void MySound::OnCreate() {
  engine::ClaimPersistentInstance(Instance, *this);
  audioSourcePrefab = engine::Resources::Load(kAudioSourceTemplate);
  if (!audioSourcePrefab)
    engine::Log::Warningf("MySound: no template named '{}' is registered; the service layer plays no sounds",
                          kAudioSourceTemplate);
  myTransform = &transform();
}

void MySound::PlayBtnSound() {
  if (Instance) Play2DSound(Instance->buttonSound);
}

void MySound::Play2DSound(const engine::ClipRef& sound) {
  if (MySound* live = Instance.get()) live->Play2DSoundInternal(sound, SoundVolume, 0.0f);
}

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
  if (volume <= 0.0f || isMute || !sound) return;
  MyPool* pool = MyPool::Instance.get();
  if (!pool) return;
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
  engine::Object* borrowed =
      MyPool::Spawn(audioSourcePrefab, position, glm::quat(1.f, 0.f, 0.f, 0.f), myTransform);
  if (!borrowed) return;
  auto* source = borrowed->GetComponent<engine::AudioSource>();
  if (!source) {
    engine::Log::Warningf("MySound: template '{}' has no audio source; clip '{}' does not play",
                          audioSourcePrefab->name, sound->name);
    MyPool::Despawn(borrowed);
    return;
  }
  ConfigureBorrowedSource(*source, sound, spatial, volume);

  if (delay != 0.0f) {
    const std::uint32_t slot = delayedStarts_.Add(*source, *borrowed, sound);
    StartRoutine(DelayToInvoke::DelayToInvokeDo([this, slot] { StartDelayed(slot); }, delay));
    return;
  }
  source->Play();
  MyPool::Despawn(borrowed, sound->LengthSeconds());
}

void MySound::StartDelayed(std::uint32_t slot) {
  DelayedSoundStarts::Start start = delayedStarts_.Take(slot);
  engine::AudioSource* source = start.source.get();
  if (!source || !start.object) return;
  source->Play();
  MyPool::Despawn(start.object.get(), start.clip->LengthSeconds());
}

}  // namespace game
