/*
 * Keeps sound starts that wait for a delay in a table of slots. Add returns a slot number, reusing
 * a freed one before growing the table, and Take empties the slot and frees it.
 */
#include "game/audio/delayed_sound_starts.h"

#include <utility>

namespace game {

std::uint32_t DelayedSoundStarts::Add(engine::AudioSource& source, engine::Object& object,
                                      engine::ClipRef clip) {
  Start start{engine::Ref<engine::AudioSource>(source), object.ref(), std::move(clip)};
  if (!free_.empty()) {
    const std::uint32_t slot = free_.back();
    free_.pop_back();
    starts_[slot] = std::move(start);
    return slot;
  }
  starts_.push_back(std::move(start));
  return std::uint32_t(starts_.size() - 1);
}

DelayedSoundStarts::Start DelayedSoundStarts::Take(std::uint32_t slot) {
  Start start = std::exchange(starts_[slot], Start{});
  // Take each slot once per Add: a second Take would list it as free twice, and two later starts
  // would share it.
  free_.push_back(slot);
  return start;
}

}  // namespace game
