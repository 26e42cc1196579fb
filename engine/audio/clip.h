#pragma once
// An audio clip: a named run of mono float PCM samples at one sample rate. Clips are immutable once
// made and shared (std::shared_ptr<const AudioClip>) between the sound library and playing voices.
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRateHz = 44100;
  std::vector<float> samples;  // mono, nominally -1 .. 1

  // Length in seconds of playback at pitch 1.
  float LengthSeconds() const {
    return sampleRateHz > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRateHz) : 0.0f;
  }
  bool Empty() const { return samples.empty(); }
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
