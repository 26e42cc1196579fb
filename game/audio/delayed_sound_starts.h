#pragma once
// The records a sound player keeps for its delayed starts: which borrowed object, which audio source on
// it and which clip start when the delay is over. Slots are recycled, so a delayed start allocates
// nothing once the table has grown to the largest number waiting at once. Owns none of the objects.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class DelayedSoundStarts {
 public:
  struct Start {
    engine::Ref<engine::AudioSource> source;
    engine::Ref<engine::Object> object;
    engine::ClipRef clip;
  };

  std::uint32_t Add(engine::AudioSource& source, engine::Object& object, engine::ClipRef clip);
  // Hands the record back and frees its slot.
  Start Take(std::uint32_t slot);
  int waiting() const { return int(starts_.size() - free_.size()); }

 private:
  std::vector<Start> starts_;
  std::vector<std::uint32_t> free_;
};

}  // namespace game
