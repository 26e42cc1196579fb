/*
 * Turns a source's fields into one mixer voice and keeps only that voice's id. Play copies the
 * fields into a VoiceDef and registers the source with the world's audio system, whose frame step
 * then calls Follow until it returns false. Play makes the system if the world has none; stopping
 * and the queries only look it up.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

AudioSource::~AudioSource() {
  Stop();
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warningf("audio source on '{}': disabled or on an inactive object; clip '{}' does not play",
                  object().name(), clip ? clip->name : "(none)");
    return;
  }
  if (!clip) {
    Log::Warningf("audio source on '{}': no clip set; nothing plays", object().name());
    return;
  }
  AudioSystem& system = AudioSystem::Of(world());
  Mixer& mixer = system.mixer();
  mixer.Stop(voice_);  // a restart replaces the voice; a stale id is ignored
  VoiceDef def;
  def.clip = clip;
  def.bus = bus;
  def.volume = volume;
  def.pitch = pitch;
  def.loop = loop;
  def.spatialBlend = spatialBlend;
  def.minDistance = minDistance;
  def.maxDistance = maxDistance;
  def.position = transform().position();
  voice_ = mixer.Play(def);
  if (voice_) {
    system.Track(*this);
  } else {
    // The old voice was stopped above, so after a failed restart the source has nothing left to
    // follow.
    system.Untrack(*this);
  }
}

// Disable, destroy and the destructor all come here. A repeated call finds a cleared id and no
// list entry, and does nothing.
void AudioSource::Stop() {
  if (AudioSystem* system = AudioSystem::Find(world())) {
    system->mixer().Stop(voice_);
    system->Untrack(*this);
  }
  voice_ = {};
}

bool AudioSource::isPlaying() const {
  const AudioSystem* system = AudioSystem::Find(world());
  return system && system->mixer().IsPlaying(voice_);
}

float AudioSource::time() const {
  const AudioSystem* system = AudioSystem::Find(world());
  return system ? system->mixer().PlaybackSeconds(voice_) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

bool AudioSource::Follow(Mixer& mixer) const {
  // False makes Step untrack the source; the stale voice_ may stay, since the mixer no longer
  // finds it.
  if (!mixer.IsPlaying(voice_)) return false;
  mixer.SetPosition(voice_, transform().position());
  mixer.SetVolume(voice_, volume);
  mixer.SetPitch(voice_, pitch);
  mixer.SetLoop(voice_, loop);
  return true;
}

}  // namespace engine
