#pragma once
// The client's sound output: a mixer played through the desktop's audio device (silently tracked
// when no device opens), its listener kept on the main camera. The world has no audio sources yet;
// when engine/audio gains its per-world system, that system plays its voices through mixer() here.
#include <memory>

#include "engine/audio/backend.h"
#include "engine/audio/mixer.h"

namespace app::client {

class ClientAudio {
 public:
  ClientAudio();
  ~ClientAudio();
  ClientAudio(const ClientAudio&) = delete;
  ClientAudio& operator=(const ClientAudio&) = delete;

  // The hook for the world's audio system: the mixer every voice plays through.
  engine::Mixer& mixer() { return mixer_; }
  // Once per frame: moves the listener to the main camera and the silent clock by the frame time.
  void Update(double realSeconds);

 private:
  engine::Mixer mixer_;
  std::unique_ptr<engine::AudioBackend> output_;
};

}  // namespace app::client
