/*
 * Opens an SDL device whose callback thread renders from the attached mixer. Open closes what was
 * open, then starts the subsystem, stores the mixer, opens the device and unpauses it, while Close
 * undoes those steps that were done. The callback uses a raw mixer pointer, so the mixer must
 * outlive the open device.
 */
#include "engine/audio/sdl_backend.h"

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

SdlAudioBackend::SdlAudioBackend(const SdlAudioDef& def) : def_(def) {}

SdlAudioBackend::~SdlAudioBackend() {
  Close();
}

void SdlAudioBackend::Pull(void* self, uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  // A frame is two 4-byte floats, so 4096 bytes are 512 frames.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  // SDL hands out its own malloc'ed buffer, aligned for floats.
  backend->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
}

bool SdlAudioBackend::Open(Mixer& mixer) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warningf("audio output: SDL audio could not start ({}); sound stays silent", SDL_GetError());
    return false;
  }
  // Set before the device is tried, so that Close on the failure path releases the subsystem.
  subsystemStarted_ = true;
  mixer_ = &mixer;
  SDL_AudioSpec want{};
  want.freq = mixer.SampleRateHz();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(std::clamp(def_.bufferFrames, 64, 8192));
  want.callback = &SdlAudioBackend::Pull;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts rate, format and channels to the device's for us.
  const char* device = def_.deviceName.empty() ? nullptr : def_.deviceName.c_str();
  device_ = SDL_OpenAudioDevice(device, 0, &want, &have, 0);
  if (device_ == 0) {
    Log::Warningf("audio output: SDL could not open device '{}' ({}); sound stays silent",
                  LogValue(def_.deviceName.empty() ? "default" : def_.deviceName), SDL_GetError());
    Close();
    return false;
  }
  // SDL opens devices paused; callbacks start here, with mixer_ already set.
  SDL_PauseAudioDevice(device_, 0);
  Log::Infof("audio output: {} Hz stereo, {} frames per buffer, driver {}", have.freq, have.samples,
             DriverName());
  return true;
}

void SdlAudioBackend::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    device_ = 0;
  }
  if (subsystemStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
  }
  // Cleared after the device is closed, when no callback can still use it.
  mixer_ = nullptr;
}

std::string SdlAudioBackend::DriverName() const {
  const char* name = device_ != 0 ? SDL_GetCurrentAudioDriver() : nullptr;
  return name ? name : "";
}

}  // namespace engine
