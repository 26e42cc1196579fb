/*
 * Tries the SDL device first when one is wanted and, if that fails or silence was asked for,
 * returns a silent backend already attached to the mixer.
 */
#include "engine/audio/output.h"

#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"

namespace engine {

std::unique_ptr<AudioBackend> OpenAudioOutput(Mixer& mixer, AudioOutput wanted, const SdlAudioDef& device) {
  if (wanted == AudioOutput::Device) {
    auto sdl = std::make_unique<SdlAudioBackend>(device);
    if (sdl->Open(mixer)) return sdl;
    Log::Warning("audio output: no device; sounds are tracked silently instead");
  }
  auto silent = std::make_unique<SilentAudioBackend>();
  silent->Open(mixer);
  return silent;
}

}  // namespace engine
