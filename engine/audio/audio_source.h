#pragma once
// AudioSource: a scene component that plays one clip through its world's audio system, 2D or 3D at its
// object's position (followed every frame while it plays). Disabling or destroying it stops the voice.
// The clip is shared with the sound library; the source owns only its voice.
#include "engine/audio/clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
 public:
  ClipRef clip;
  AudioBus bus = AudioBus::Effects;  // read when playback starts
  float volume = 1.0f;               // 0 .. 1; changes apply to a playing voice at the next frame
  float pitch = 1.0f;                // playback speed, > 0; applies to a playing voice at the next frame
  bool loop = false;                 // applies to a playing voice at the next frame
  float spatialBlend = 0.0f;         // 0 = 2D .. 1 = fully 3D; read when playback starts
  float minDistance = 1.0f;          // world units, full volume inside; read when playback starts
  float maxDistance = 500.0f;        // world units, silent beyond; read when playback starts
  bool playOnAwake = false;          // play each time the source becomes enabled in an active object

  ~AudioSource() override;

  // Starts the clip from its beginning, restarting it when it is already playing. A source without a
  // clip, or one that is disabled or on an inactive object, plays nothing (with a warning).
  void Play();
  void Stop();
  // True from Play until the clip ends (a looping one never does), Stop, disable or a stolen voice.
  bool isPlaying() const;
  // Seconds into the clip (0 when not playing).
  float time() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  // Moves the voice to the object and applies volume, pitch and loop. False when the voice has ended.
  bool Follow(Mixer& mixer) const;

  VoiceId voice_;          // played by the world's audio system
  int trackedIndex_ = -1;  // place in the system's list of playing sources
};

}  // namespace engine
