/*
 * Mixes a fixed pool of voices into interleaved stereo. Play and PlayStream claim a slot through
 * Start and return its index with a generation; later calls look that id up with Find, so an id
 * whose voice has ended or been replaced does nothing. Time moves on through Mix, which renders
 * frames, or through Advance, which only moves positions. One mutex guards the voices, volumes and
 * listener: Find, PickSlot, Start, Finish and the mixing helpers all run with it already held.
 */
#include "engine/audio/mixer.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Clamp01(float v) {
  // std::clamp would let NaN through, and one NaN gain would spoil the whole mix; anything not
  // finite becomes silence.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// An inverse-distance curve, shifted and rescaled so that it reaches exactly 0 at maxDistance
// instead of cutting off there. With minimum 1, maximum 5 and distance 2 the floor is 0.2 and the
// gain (0.5 - 0.2) / 0.8 = 0.375.
float DistanceGain(float distance, float minDistance, float maxDistance) {
  if (!(distance > minDistance)) return 1.0f;  // also catches NaN distances: play them at full volume
  // A maximum not above the minimum leaves no room for a curve: full volume inside the minimum,
  // silence outside.
  if (distance >= maxDistance || maxDistance <= minDistance) return 0.0f;
  if (minDistance <= 0.0f) return 1.0f - distance / maxDistance;  // no inverse curve without a radius
  const float floorGain = minDistance / maxDistance;
  return (minDistance / distance - floorGain) / (1.0f - floorGain);
}

// Bad settings are replaced in the initialisers, so there is at least one slot and the rate can be
// divided by; the body only reports it.
Mixer::Mixer(const MixerDef& def)
    : voices_(static_cast<size_t>(std::max(1, def.voiceCount))),
      sampleRateHz_(def.sampleRateHz > 0 ? def.sampleRateHz : 44100),
      masterVolume_(Clamp01(def.masterVolume)) {
  if (def.sampleRateHz <= 0)
    Log::Warningf("mixer: sample rate {} Hz is not positive; using 44100", def.sampleRateHz);
  if (def.voiceCount < 1) Log::Warningf("mixer: voice count {} is below 1; using 1", def.voiceCount);
}

// An id for slot 3, generation 7 stops matching once Start has moved that slot to generation 8.
// The pointer may be used only while the lock is held, since the voice can be reused after that.
Mixer::Voice* Mixer::Find(VoiceId id) {
  if (id.IsNull() || id.slot >= voices_.size()) return nullptr;
  Voice& voice = voices_[id.slot];
  return voice.active && voice.generation == id.generation ? &voice : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
  // The lookup changes nothing, so the const overload can share it.
  return const_cast<Mixer*>(this)->Find(id);
}

// The first free slot wins. Otherwise the non-looping voice started earliest is ended and its slot
// reused: with a loop started 5th and one-shots 6th and 7th, the 6th goes. Streams are marked
// non-looping, so they can be taken too. Returns -1 when every voice loops.
int Mixer::PickSlot() {
  int oldest = -1;
  for (size_t i = 0; i < voices_.size(); ++i) {
    const Voice& voice = voices_[i];
    if (!voice.active) return static_cast<int>(i);
    if (voice.loop) continue;
    if (oldest < 0 || voice.startOrder < voices_[static_cast<size_t>(oldest)].startOrder)
      oldest = static_cast<int>(i);
  }
  if (oldest >= 0) {
    Finish(voices_[static_cast<size_t>(oldest)]);
    ++stolen_;
  }
  return oldest;
}

VoiceId Mixer::Play(const VoiceDef& def) {
  // Mixing relies on these checks: it reads samples[0], wraps by the clip length and divides by
  // the clip's rate without testing again.
  if (!def.clip || def.clip->Empty() || def.clip->sampleRateHz <= 0) {
    Log::Warningf("mixer: clip '{}' is missing or empty; nothing plays",
                  def.clip ? def.clip->name : "(none)");
    return {};
  }
  float pitch = def.pitch;
  if (!(pitch > 0.0f) || !std::isfinite(pitch)) {
    Log::Warningf("mixer: clip '{}' asked for pitch {}; playing at pitch 1", def.clip->name, pitch);
    pitch = 1.0f;
  }
  // Held until the voice is filled in, because Start already marks it active and a device thread
  // could otherwise mix it half set.
  std::lock_guard lock(mutex_);
  Voice* started = Start(def.clip->name.c_str());
  if (!started) return {};
  Voice& voice = *started;
  voice.clip = def.clip;
  voice.bus = def.bus;
  voice.loop = def.loop;
  // Clip samples per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz mixer steps by exactly
  // 1.
  voice.step = static_cast<double>(pitch) * def.clip->sampleRateHz / sampleRateHz_;
  // Whole frames: a float delay such as 0.013 s must not start a frame late at 1000 Hz.
  const double delay =
      std::isfinite(def.startDelaySeconds) ? std::max(0.0, double{def.startDelaySeconds}) : 0.0;
  voice.delayFrames = std::round(delay * sampleRateHz_);
  voice.volume = Clamp01(def.volume);
  voice.spatialBlend = Clamp01(def.spatialBlend);
  voice.minDistance = def.minDistance;
  voice.maxDistance = def.maxDistance;
  voice.position = def.position;
  return VoiceId{static_cast<uint32_t>(&voice - voices_.data()), voice.generation};
}

VoiceId Mixer::PlayStream(SampleStreamRef stream, float volume, AudioBus bus) {
  if (!stream) {
    Log::Warning("mixer: no stream given; nothing plays");
    return {};
  }
  // Streams are taken one sample per output frame with no resampling, so the rates have to match.
  if (stream->sampleRateHz() != sampleRateHz_) {
    Log::Warningf("mixer: a stream at {} Hz cannot play on a {} Hz mixer; nothing plays",
                  stream->sampleRateHz(), sampleRateHz_);
    return {};
  }
  std::lock_guard lock(mutex_);
  Voice* started = Start("(stream)");
  if (!started) return {};
  Voice& voice = *started;
  voice.stream = std::move(stream);
  voice.bus = bus;
  voice.loop = false;
  voice.step = 1;
  voice.delayFrames = 0;
  voice.volume = Clamp01(volume);
  // The position and distances left by the slot's last voice do not matter, since TargetGains
  // skips them at blend 0.
  voice.spatialBlend = 0;
  return VoiceId{static_cast<uint32_t>(&voice - voices_.data()), voice.generation};
}

// A free (or stolen) voice, reset and marked playing; null when every voice loops. Under the lock.
Mixer::Voice* Mixer::Start(const char* name) {
  const int slot = PickSlot();
  if (slot < 0) {
    Log::Warningf("mixer: all {} voices are looping; clip '{}' does not play", voices_.size(), name);
    return nullptr;
  }
  Voice& voice = voices_[static_cast<size_t>(slot)];
  // The new generation makes older ids for this slot stale. It skips 0 on wrapping, so a started
  // voice never carries generation 0.
  voice.generation = voice.generation + 1 == 0 ? 1 : voice.generation + 1;
  voice.active = true;
  // The first block then takes its target gains at once instead of gliding from those of the
  // slot's last voice.
  voice.gainsPrimed = false;
  voice.startOrder = nextStartOrder_++;
  voice.cursor = 0;
  return &voice;
}

// Drops the clip and stream, so a caller must not touch either, or a reference into them,
// afterwards.
void Mixer::Finish(Voice& voice) {
  voice.active = false;
  // Usually the sound library still holds the clip, so this frees nothing on the device thread.
  voice.clip.reset();
  voice.stream.reset();
}

void Mixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) Finish(*voice);
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_)
    if (voice.active) Finish(voice);
}

// A voice still waiting out its start delay counts as playing.
bool Mixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return Find(id) != nullptr;
}

float Mixer::PlaybackSeconds(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = Find(id);
  if (!voice) return 0.0f;
  if (voice->stream) return static_cast<float>(double(voice->stream->Consumed()) / sampleRateHz_);
  // The cursor counts clip samples, so this is time within the clip: at pitch 2 it runs twice as
  // fast as the clock, and a loop starts again from 0.
  return static_cast<float>(voice->cursor / voice->clip->sampleRateHz);
}

void Mixer::SetPosition(VoiceId id, glm::vec3 position) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->position = position;
}

void Mixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->volume = Clamp01(volume);
}

void Mixer::SetPitch(VoiceId id, float pitch) {
  // The old pitch stays. A zero step would never reach the end, and a negative one would run
  // before the first sample.
  if (!(pitch > 0.0f) || !std::isfinite(pitch)) return;
  std::lock_guard lock(mutex_);
  // A stream has no clip and keeps its step of 1.
  if (Voice* voice = Find(id); voice && voice->clip)
    voice->step = static_cast<double>(pitch) * voice->clip->sampleRateHz / sampleRateHz_;
}

void Mixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  // Streams are left out: a looping mark would keep PickSlot from ever taking their slot.
  if (Voice* voice = Find(id); voice && voice->clip) voice->loop = loop;
}

void Mixer::SetListener(glm::vec3 position, glm::quat rotation) {
  SetListener(position, rotation * glm::vec3(0, 0, 1), rotation * glm::vec3(0, 1, 0));
}

void Mixer::SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) {
  // In this left-handed frame (+X right, +Y up, +Z forward) right = up x forward.
  glm::vec3 right = glm::cross(up, forward);
  const float length = glm::length(right);
  std::lock_guard lock(mutex_);
  listenerPosition_ = position;
  // Dividing by the length means forward and up need be neither unit length nor exactly
  // perpendicular. The position is taken even when the orientation is refused.
  if (length > 1e-6f && std::isfinite(length)) {
    listenerRight_ = right / length;
  } else {
    Log::Warning("mixer: listener forward and up are parallel or zero; keeping the previous orientation");
  }
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = Clamp01(volume);
}

float Mixer::MasterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

void Mixer::SetBusVolume(AudioBus bus, float volume) {
  const auto index = static_cast<size_t>(bus);
  // Keeps an enum value cast from an out-of-range number from indexing past the array.
  if (index >= kAudioBusCount) return;
  std::lock_guard lock(mutex_);
  busVolumes_[index] = Clamp01(volume);
}

float Mixer::BusVolume(AudioBus bus) const {
  const auto index = static_cast<size_t>(bus);
  if (index >= kAudioBusCount) return 0.0f;
  std::lock_guard lock(mutex_);
  return busVolumes_[index];
}

int Mixer::ActiveVoiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

int Mixer::StolenVoiceCount() const {
  std::lock_guard lock(mutex_);
  return stolen_;
}

void Mixer::TargetGains(const Voice& voice, float& left, float& right) const {
  const float base = voice.volume * busVolumes_[static_cast<size_t>(voice.bus)] * masterVolume_;
  float spatialLeft = 0.0f;
  float spatialRight = 0.0f;
  if (voice.spatialBlend > 0.0f) {
    const glm::vec3 offset = voice.position - listenerPosition_;
    const float distance = glm::length(offset);
    const float attenuation = DistanceGain(distance, voice.minDistance, voice.maxDistance);
    // Balance pan: the far ear fades linearly to silence as the source swings onto the near side;
    // a source straight ahead (or on the listener) keeps both ears at full gain, like a 2D voice.
    const float pan =
        distance > 1e-4f ? std::clamp(glm::dot(offset / distance, listenerRight_), -1.0f, 1.0f) : 0.0f;
    // A source fully to the right has pan 1 and gives left 0, right 1; at pan 0.5 the ears get 0.5
    // and 1.
    spatialLeft = attenuation * std::min(1.0f, 1.0f - pan);
    spatialRight = attenuation * std::min(1.0f, 1.0f + pan);
  }
  // The blend mixes the 2D level with the spatial one, so at 0.5 a source beyond its maximum
  // distance still plays at half its base level.
  const float flat = 1.0f - voice.spatialBlend;
  left = base * (flat + voice.spatialBlend * spatialLeft);
  right = base * (flat + voice.spatialBlend * spatialRight);
}

// A streamed voice takes what the ring holds, in slices through a buffer on the stack; a dry ring
// is silence, not the end.
void Mixer::MixStream(Voice& voice, float* out, int frames) {
  float targetLeft = 0;
  float targetRight = 0;
  TargetGains(voice, targetLeft, targetRight);
  if (!voice.gainsPrimed) {
    voice.gainLeft = targetLeft;
    voice.gainRight = targetRight;
    voice.gainsPrimed = true;
  }
  const float stepLeft = (targetLeft - voice.gainLeft) / static_cast<float>(frames);
  const float stepRight = (targetRight - voice.gainRight) / static_cast<float>(frames);
  float gainLeft = voice.gainLeft;
  float gainRight = voice.gainRight;
  constexpr int kSlice = 256;
  float slice[kSlice];
  for (int done = 0; done < frames;) {
    const int got = voice.stream->Pop(slice, std::min(kSlice, frames - done));
    // Leaves the rest of the block as the other voices made it.
    if (got == 0) break;
    for (int i = 0; i < got; ++i, ++done) {
      out[2 * done] += slice[i] * gainLeft;
      out[2 * done + 1] += slice[i] * gainRight;
      gainLeft += stepLeft;
      gainRight += stepRight;
    }
  }
  // Set outright, which removes rounding drift and also covers a block cut short by a dry ring.
  voice.gainLeft = targetLeft;
  voice.gainRight = targetRight;
  // Last, because Finish lets go of the stream.
  if (voice.stream->Ended()) Finish(voice);
}

void Mixer::MixVoice(Voice& voice, float* out, int frames) {
  if (voice.stream) {
    MixStream(voice, out, frames);
    return;
  }
  int start = 0;
  if (voice.delayFrames > 0) {
    // With a delay of 300 frames and blocks of 256, the first block is skipped whole and leaves
    // 44; the second starts at frame 44.
    if (voice.delayFrames >= frames) {
      voice.delayFrames -= frames;
      return;
    }
    // Advance can leave a fraction of a frame, which is rounded up so the sound never starts
    // early.
    start = static_cast<int>(std::ceil(voice.delayFrames));
    voice.delayFrames = 0;
  }
  float targetLeft = 0;
  float targetRight = 0;
  TargetGains(voice, targetLeft, targetRight);
  if (!voice.gainsPrimed) {
    voice.gainLeft = targetLeft;
    voice.gainRight = targetRight;
    voice.gainsPrimed = true;
  }
  // Gains glide to their targets over the block so that moving or re-levelled voices do not click.
  const int span = frames - start;
  const float stepLeft = (targetLeft - voice.gainLeft) / static_cast<float>(span);
  const float stepRight = (targetRight - voice.gainRight) / static_cast<float>(span);
  const std::vector<float>& samples = voice.clip->samples;
  const size_t count = samples.size();
  const double end = static_cast<double>(count);
  float gainLeft = voice.gainLeft;
  float gainRight = voice.gainRight;
  double cursor = voice.cursor;
  bool finished = false;
  for (int f = start; f < frames; ++f) {
    // In range because the cursor is always below the clip length here: it starts at 0 in a
    // non-empty clip and is wrapped or ended on reaching the end.
    const size_t index = static_cast<size_t>(cursor);
    const float frac = static_cast<float>(cursor - static_cast<double>(index));
    const float s0 = samples[index];
    // The last sample leads into the first when looping, so the seam is interpolated like any
    // other step, and into silence otherwise.
    const float s1 = index + 1 < count ? samples[index + 1] : (voice.loop ? samples[0] : 0.0f);
    const float sample = s0 + (s1 - s0) * frac;
    out[2 * f] += sample * gainLeft;
    out[2 * f + 1] += sample * gainRight;
    gainLeft += stepLeft;
    gainRight += stepRight;
    cursor += voice.step;
    if (cursor >= end) {
      if (!voice.loop) {
        finished = true;
        break;
      }
      // A step can be longer than a short clip, so one subtraction may not be enough: 7.5 in a
      // clip of 3 samples wraps to 1.5.
      cursor = std::fmod(cursor, end);
    }
  }
  voice.gainLeft = targetLeft;
  voice.gainRight = targetRight;
  voice.cursor = cursor;
  // Only now, since `samples` refers into the clip that Finish releases.
  if (finished) Finish(voice);
}

void Mixer::Mix(float* interleavedStereo, int frames) {
  if (frames <= 0 || interleavedStereo == nullptr) return;
  // Voices add to what is there, so the buffer must start at zero; with no voices it stays silent.
  std::fill(interleavedStereo, interleavedStereo + 2 * frames, 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_)
    if (voice.active) MixVoice(voice, interleavedStereo, frames);
  // The sum can pass full scale: two voices at 0.8 make 1.6, cut to 1.
  for (int i = 0; i < 2 * frames; ++i) interleavedStereo[i] = std::clamp(interleavedStereo[i], -1.0f, 1.0f);
}

// Moves each voice as Mix would, but reads no clip samples and leaves the gains alone. The test
// below also turns away NaN.
void Mixer::Advance(double seconds) {
  if (!(seconds > 0)) return;
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    if (!voice.active) continue;
    if (voice.stream) {
      voice.stream->Skip(static_cast<int>(std::lround(seconds * sampleRateHz_)));
      if (voice.stream->Ended()) Finish(voice);
      continue;
    }
    double frames = seconds * sampleRateHz_;
    // The delay is used up first: with 100 frames left to wait, an advance of 160 moves the cursor
    // by 60 frames.
    const double waited = std::min(frames, voice.delayFrames);
    voice.delayFrames -= waited;
    frames -= waited;
    voice.cursor += frames * voice.step;
    // Frame times summed in floating point land a hair short of the end; that still counts as the end.
    constexpr double kEndSlack = 1e-6;  // clip samples
    const double end = static_cast<double>(voice.clip->samples.size());
    if (voice.cursor < end - kEndSlack) continue;
    if (voice.loop) {
      // Adding the slack before wrapping turns a cursor a hair short of the end into about 0
      // instead of leaving it there; max undoes a slightly negative result. A cursor of 250 in a
      // clip of 100 samples becomes 50.
      voice.cursor = std::max(0.0, std::fmod(voice.cursor + kEndSlack, end) - kEndSlack);
    } else {
      Finish(voice);
    }
  }
}

}  // namespace engine
