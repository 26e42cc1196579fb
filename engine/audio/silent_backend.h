#pragma once
// The silent backend for headless runs and tests: produces no sound, but moves every voice's playback
// position by the simulated time it is given, so voices end when their clips would have ended.
#include "engine/audio/backend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
 public:
  bool Open(Mixer& mixer) override;
  void Close() override { mixer_ = nullptr; }
  bool IsOpen() const override { return mixer_ != nullptr; }
  void Advance(double seconds) override;
  std::string_view Name() const override { return "silent"; }

 private:
  Mixer* mixer_ = nullptr;  // not owned
};

}  // namespace engine
