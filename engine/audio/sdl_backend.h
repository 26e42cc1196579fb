#pragma once
// The desktop audio output: an SDL2 audio device whose callback thread pulls float stereo from the
// mixer (the mixer's own lock keeps it consistent with main-thread calls). Owns the device and its
// reference on SDL's audio subsystem; does not own the mixer.
#include "engine/audio/backend.h"

#include <cstdint>
#include <string>

namespace engine {

struct SdlAudioDef {
  int bufferFrames = 512;  // frames per callback; smaller is lower latency, more wake-ups
  std::string deviceName;  // empty = the system's default output
};

class SdlAudioBackend final : public AudioBackend {
 public:
  explicit SdlAudioBackend(const SdlAudioDef& def = {});
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  bool Open(Mixer& mixer) override;
  void Close() override;
  bool IsOpen() const override { return device_ != 0; }
  void Advance(double) override {}  // the device's clock moves playback
  std::string_view Name() const override { return "sdl"; }

  // The SDL driver in use ("pulseaudio", "alsa", "dummy", ...), empty when closed.
  std::string DriverName() const;

 private:
  static void Pull(void* self, uint8_t* stream, int bytes);

  SdlAudioDef def_;
  Mixer* mixer_ = nullptr;  // not owned
  uint32_t device_ = 0;
  bool subsystemStarted_ = false;
};

}  // namespace engine
