#pragma once
// Choosing the audio output: the device for the desktop client, falling back to the silent backend
// (with a warning) when no device opens, and the silent backend for headless runs.
#include "engine/audio/backend.h"
#include "engine/audio/sdl_backend.h"

#include <memory>

namespace engine {

enum class AudioOutput { Device, Silent };

// Returns an open backend driving `mixer`; never null.
std::unique_ptr<AudioBackend> OpenAudioOutput(Mixer& mixer, AudioOutput wanted,
                                              const SdlAudioDef& device = {});

}  // namespace engine
