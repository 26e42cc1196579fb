#pragma once
// The audio system of one world: its mixer, the output backend that drives the mixer, and the per-frame
// step that moves playing sources' voices to their objects, places the listener and advances playback
// in real (unscaled) time. It is a service of its world: made on first use (or with Create) and
// destroyed with the world. It does not own sources, listeners or clips.
#include "engine/audio/backend.h"
#include "engine/audio/mixer.h"
#include "engine/audio/output.h"

#include <memory>
#include <vector>

namespace engine {

class AudioListener;
class AudioSource;
class World;

struct AudioSystemDef {
  MixerDef mixer;
  AudioOutput output = AudioOutput::Silent;  // headless runs and tests; the desktop client asks for Device
  SdlAudioDef device;
};

class AudioSystem final {
 public:
  explicit AudioSystem(World& world, const AudioSystemDef& def = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The world's audio system, made with the default settings (silent output) on first use.
  static AudioSystem& Of(World& world);
  // Makes the world's audio system with these settings. When the world has one already, that one is
  // kept (with a warning) and returned.
  static AudioSystem& Create(World& world, const AudioSystemDef& def);
  // The world's audio system, or null when it has none (never makes one).
  static AudioSystem* Find(const World& world);

  Mixer& mixer() { return mixer_; }
  const Mixer& mixer() const { return mixer_; }
  const AudioBackend& backend() const { return *backend_; }
  // Replaces the output: the old backend closes, the new one drives the same mixer (falling back to the
  // silent backend when the device does not open).
  void OpenOutput(AudioOutput wanted, const SdlAudioDef& device = {});

  // One frame, after every behaviour has moved its objects: playing sources follow their objects, the
  // listener is placed and playback moves on by `realSeconds`. The world calls it in its draw phase.
  void Step(float realSeconds);
  int playingSourceCount() const { return static_cast<int>(playing_.size()); }

  // Sources and listeners register themselves; nothing else calls these.
  void Track(AudioSource& source);
  void Untrack(AudioSource& source);
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);

 private:
  World& world_;
  Mixer mixer_;
  std::unique_ptr<AudioBackend> backend_;  // declared after the mixer: closes before the mixer goes
  std::vector<AudioSource*> playing_;      // not owned; each source leaves on stop, disable and destruction
  std::vector<AudioListener*> listeners_;  // not owned; enable order, the last one hears
  int hook_ = 0;
  bool warnedListeners_ = false;
};

}  // namespace engine
