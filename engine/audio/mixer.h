#pragma once
// The mixer: a fixed array of voices that play clips in 2D or 3D around one listener and render
// interleaved stereo. Thread-safe: the main thread plays and moves voices while an output backend's
// thread calls Mix. Nothing here allocates once constructed.
#include "engine/audio/clip.h"
#include "engine/audio/sample_stream.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

// A playing (or scheduled) voice. {slot, generation}; generation 0 is "no voice" (IsNull). A handle goes
// stale when its voice ends or is stolen; queries on a stale handle answer "not playing" and setters ignore
// it.
struct VoiceId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  bool IsNull() const { return generation == 0; }
  explicit operator bool() const { return !IsNull(); }  // set, which is not the same as still playing
  bool operator==(const VoiceId&) const = default;
};

// The buses a voice plays on: each has a volume of its own under the master volume, so the player
// turns music and sound effects up or down separately.
enum class AudioBus : uint8_t { Effects, Music };
inline constexpr int kAudioBusCount = 2;

struct VoiceDef {
  ClipRef clip;  // required
  AudioBus bus = AudioBus::Effects;
  float volume = 1.0f;  // 0 .. 1, clamped
  float pitch = 1.0f;   // playback speed factor, > 0 (2 = an octave up and half the length)
  bool loop = false;
  float spatialBlend = 0.0f;    // 0 = 2D (no distance or pan) .. 1 = fully 3D
  float minDistance = 1.0f;     // world units; full volume at or inside this distance
  float maxDistance = 500.0f;   // world units; silent at or beyond this distance
  glm::vec3 position{0.0f};     // world position of a 3D voice
  float startDelaySeconds = 0;  // seconds of mixed (or advanced) time before the clip starts
};

struct MixerDef {
  int sampleRateHz = 44100;  // output rate; clips at other rates are resampled
  int voiceCount = 64;       // fixed; see Play for what happens when all are busy
  float masterVolume = 1.0f;
};

// Distance gain of a 3D voice: 1 inside minDistance, 0 at and beyond maxDistance, and between them an
// inverse-distance curve (min/d, the way sound pressure falls off) shifted and rescaled so that it
// meets 0 exactly at maxDistance: g(d) = (min/d - min/max) / (1 - min/max). With min 5 and max 15 this
// gives 1 at 5, 0.25 at 10 and 0 at 15. A zero or inverted range (max <= min) is a hard edge at min.
float DistanceGain(float distance, float minDistance, float maxDistance);

// A 3D voice is also panned by p = cos of the angle between the listener's right axis and the source:
// left gain min(1, 1 - p), right gain min(1, 1 + p), so a source ahead plays in both ears at full
// distance gain and one straight to the right is silent on the left. spatialBlend b mixes the two:
// gain = volume x bus x master x ((1 - b) + b x distance gain x pan gain).

class Mixer {
 public:
  explicit Mixer(const MixerDef& def = {});
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Starts a voice. When every voice is busy the oldest non-looping voice is stolen (it stops at once
  // and its handle goes stale); when every busy voice loops, nothing plays and an invalid id returns.
  // A missing or empty clip is refused with a warning. Never allocates.
  VoiceId Play(const VoiceDef& def);
  // Starts a 2D voice that plays `stream` as its samples arrive: silence while the ring runs dry,
  // the end once the producer has finished and the ring is drained. The stream must be at the
  // mixer's rate (it is refused with a warning otherwise). Pitch and loop do not apply to it; it is
  // stolen like any non-looping voice. Never allocates.
  VoiceId PlayStream(SampleStreamRef stream, float volume = 1.0f, AudioBus bus = AudioBus::Effects);
  void Stop(VoiceId id);
  void StopAll();
  // True from Play (a delayed voice counts) until the clip ends, the voice is stopped or stolen.
  bool IsPlaying(VoiceId id) const;
  // Position inside the clip in seconds of clip time (0 while a delayed voice waits or when not playing).
  float PlaybackSeconds(VoiceId id) const;
  void SetPosition(VoiceId id, glm::vec3 position);
  void SetVolume(VoiceId id, float volume);
  void SetPitch(VoiceId id, float pitch);  // ignored unless > 0
  // A voice made looping plays on past its end; one made non-looping ends at the end of this round.
  void SetLoop(VoiceId id, bool loop);

  // The listener: position and orientation (+Y up, +Z forward, +X right). The rotation form turns the
  // default frame; the vector form takes forward and up (need not be unit or exactly orthogonal).
  void SetListener(glm::vec3 position, glm::quat rotation);
  void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up);
  void SetMasterVolume(float volume);  // 0 .. 1, clamped
  float MasterVolume() const;
  void SetBusVolume(AudioBus bus, float volume);  // 0 .. 1, clamped; applies to playing voices too
  float BusVolume(AudioBus bus) const;

  // Renders `frames` frames of interleaved stereo (left, right) into the caller's buffer, overwriting
  // it, and moves every voice on by that much time. Output is clamped to -1 .. 1.
  void Mix(float* interleavedStereo, int frames);
  // Moves every voice on by `seconds` without rendering (the silent backend's clock).
  void Advance(double seconds);

  int SampleRateHz() const { return sampleRateHz_; }
  int VoiceCount() const { return static_cast<int>(voices_.size()); }
  int ActiveVoiceCount() const;
  int StolenVoiceCount() const;  // voices taken over since construction

 private:
  struct Voice {
    ClipRef clip;
    SampleStreamRef stream;  // set instead of the clip for a streamed voice
    AudioBus bus = AudioBus::Effects;
    uint32_t generation = 0;
    bool active = false;
    bool loop = false;
    bool gainsPrimed = false;  // false until the first mixed frame: the first block starts at target gain
    uint64_t startOrder = 0;
    double cursor = 0;       // position in clip samples
    double step = 1;         // clip samples per output frame: pitch x clip rate / output rate
    double delayFrames = 0;  // output frames still to wait before starting
    float volume = 1;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    glm::vec3 position{0.0f};
    float gainLeft = 0;
    float gainRight = 0;
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  int PickSlot();
  void TargetGains(const Voice& voice, float& left, float& right) const;
  Voice* Start(const char* name);
  void MixVoice(Voice& voice, float* out, int frames);
  void MixStream(Voice& voice, float* out, int frames);
  void Finish(Voice& voice);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  int sampleRateHz_;
  float masterVolume_;
  float busVolumes_[kAudioBusCount] = {1.0f, 1.0f};
  glm::vec3 listenerPosition_{0.0f};
  glm::vec3 listenerRight_{1.0f, 0.0f, 0.0f};
  uint64_t nextStartOrder_ = 1;
  int stolen_ = 0;
};

}  // namespace engine
