/*
 * Runs one world's sound once per frame, from a hook on the draw phase. Sources and listeners add
 * themselves to lists of unowned pointers. Each step updates the voices of playing sources, drops
 * sources whose voice has ended, places the listener enabled last and then advances the backend.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(World& world, const AudioSystemDef& def)
    : world_(world), mixer_(def.mixer), backend_(OpenAudioOutput(mixer_, def.output, def.device)) {
  // Unscaled: a paused game (time scale 0) still lets its sounds finish.
  hook_ = world_.AddPhaseHook(FramePhase::Draw, [this](float) { Step(world_.clock().unscaledDeltaTime); });
}

AudioSystem::~AudioSystem() {
  // The hook goes first so that no step runs during teardown, and the backend closes while the
  // mixer still exists. Sources that outlive the system are marked untracked.
  world_.RemovePhaseHook(hook_);
  backend_->Close();
  for (AudioSource* source : playing_) source->trackedIndex_ = -1;
  playing_.clear();
  listeners_.clear();
}

AudioSystem* AudioSystem::Find(const World& world) {
  return world.FindService<AudioSystem>();
}

AudioSystem& AudioSystem::Of(World& world) {
  return world.Service<AudioSystem>();
}

AudioSystem& AudioSystem::Create(World& world, const AudioSystemDef& def) {
  if (AudioSystem* existing = Find(world)) {
    Log::Warning("audio system: this world has one already; keeping it and its output");
    return *existing;
  }
  return world.services().Emplace<AudioSystem>(world, def);
}

void AudioSystem::OpenOutput(AudioOutput wanted, const SdlAudioDef& device) {
  // Closing first keeps two backends from driving the mixer at once. Voices live in the mixer, so
  // they carry over.
  backend_->Close();
  backend_ = OpenAudioOutput(mixer_, wanted, device);
}

void AudioSystem::Step(float realSeconds) {
  // Backwards, because Untrack moves the last entry into the freed place; that entry has been
  // visited already, so none is skipped.
  for (size_t i = playing_.size(); i-- > 0;) {
    AudioSource& source = *playing_[i];
    if (!source.Follow(mixer_)) Untrack(source);
  }
  if (listeners_.size() > 1 && !warnedListeners_) {
    Log::Warningf("audio: {} listeners are enabled; only '{}', enabled last, hears", listeners_.size(),
                  listeners_.back()->object().name());
  }
  // Warns once per spell of several listeners; dropping to one or none re-arms it.
  warnedListeners_ = listeners_.size() > 1;
  if (!listeners_.empty()) {
    const Transform& ears = listeners_.back()->transform();
    mixer_.SetListener(ears.position(), ears.rotation());
  }
  backend_->Advance(realSeconds);
}

void AudioSystem::Track(AudioSource& source) {
  if (source.trackedIndex_ >= 0) return;
  source.trackedIndex_ = static_cast<int>(playing_.size());
  playing_.push_back(&source);
}

void AudioSystem::Untrack(AudioSource& source) {
  const int index = source.trackedIndex_;
  if (index < 0 || index >= static_cast<int>(playing_.size()) || playing_[size_t(index)] != &source) return;
  AudioSource* last = playing_.back();
  // Constant-time removal: taking place 1 out of four entries moves entry 3 there. When the source
  // is itself the last, its index is rewritten here, so the reset to -1 must come after.
  playing_[size_t(index)] = last;
  last->trackedIndex_ = index;
  playing_.pop_back();
  source.trackedIndex_ = -1;
}

void AudioSystem::AddListener(AudioListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
    listeners_.push_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
  std::erase(listeners_, &listener);
}

}  // namespace engine
