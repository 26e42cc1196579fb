/*
 * Registers an enabled listener with its world's AudioSystem and, on disable, removes it if that
 * system is found.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"

namespace engine {

void AudioListener::OnEnable() {
  AudioSystem::Of(world()).AddListener(*this);
}

void AudioListener::OnDisable() {
  if (AudioSystem* system = AudioSystem::Find(world())) system->RemoveListener(*this);
}

}  // namespace engine
