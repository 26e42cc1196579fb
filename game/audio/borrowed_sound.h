#pragma once
// BorrowedSound: the play routine both sound players share. It borrows an audio-source object from the
// player's pool, sets it up for one clip (2D, or fully 3D between 5 and 15 world units), plays it now
// or after a delay, and parks it again when the clip is over. It owns no borrowed object: the pool does.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "game/audio/delayed_sound_starts.h"

namespace game {

inline constexpr float k3DMinDistance = 5.0f;   // world units
inline constexpr float k3DMaxDistance = 15.0f;  // world units

// The pool a player borrows from, as its static operations.
struct SoundPool {
  engine::Object* (*spawn)(const engine::Prefab* prefab, const glm::vec3& position, const glm::quat& rotation,
                           engine::Transform* parent);
  void (*parkNow)(engine::Object* obj);
  void (*parkAfter)(engine::Object* obj, float delaySeconds);

  // The operations of a pool class with static Spawn(prefab, position, rotation, parent),
  // Despawn(obj) and Despawn(obj, delay), such as MyPoolManager and MyPool.
  template <class Pool>
  static constexpr SoundPool Of() {
    return {[](const engine::Prefab* prefab, const glm::vec3& position, const glm::quat& rotation,
               engine::Transform* parent) { return Pool::Spawn(prefab, position, rotation, parent); },
            [](engine::Object* obj) { Pool::Despawn(obj); },
            [](engine::Object* obj, float delaySeconds) { Pool::Despawn(obj, delaySeconds); }};
  }
};

// One play request, already past the player's own checks (volume, mute, clip, a live pool, a template).
struct BorrowRequest {
  const engine::Prefab* prefab = nullptr;  // the audio-source template
  glm::vec3 position{0.f};                 // where the borrowed object goes (world)
  engine::Transform* parent = nullptr;     // under what it goes
  engine::ClipRef sound;
  float volume = 1.f;
  float delay = 0.f;  // seconds of game time; 0 plays at once
  bool spatial = false;
};

class BorrowedSoundPlayer {
 public:
  // `player` names the sound player in log lines ("SoundManager", "MySound").
  BorrowedSoundPlayer(const char* player, SoundPool pool) : player_(player), pool_(pool) {}

  // Plays the request. A delayed start runs as a timed routine on `host`, so it ends with `host`'s
  // object; the borrowed object is held for the delay plus the clip's length.
  void Play(engine::Component& host, const BorrowRequest& request);
  int waiting() const { return delayedStarts_.waiting(); }

 private:
  void StartDelayed(std::uint32_t slot);

  const char* player_;
  SoundPool pool_;
  DelayedSoundStarts delayedStarts_;
};

}  // namespace game
