/*
 * Forwards simulated time to the attached mixer; with none attached, Advance does nothing.
 */
#include "engine/audio/silent_backend.h"

#include "engine/audio/mixer.h"

namespace engine {

bool SilentAudioBackend::Open(Mixer& mixer) {
  mixer_ = &mixer;
  return true;
}

void SilentAudioBackend::Advance(double seconds) {
  if (mixer_) mixer_->Advance(seconds);
}

}  // namespace engine
