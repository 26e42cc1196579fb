#pragma once
// XM_DamageHandler: the health of everything the player can shoot (skeletons, spiders, crates). It
// takes body and head hits, plays their sounds, tells its object's other components about damage
// and death by named messages, and after a death removes, hides or revives its object. It also
// leaves the level with its object: every enabled handler returns its object to the pool when the
// level controller raises OnQuitLevel. Not here: who is hit (the bullet, the forwarder).
//
// Lives. Each enable starts a new life with full health and the colliders on; a death ends it.
// A dead life takes no further hit, and the removal and revival timers of a death belong to that
// life: when the pooled copy has been handed out again in the meantime, they do nothing.
//
// Whole points. Hits arrive as floats and health counts in whole points: an amount is rounded to
// the nearest whole number (halves away from zero). An amount that is not a finite number of 0 or
// more is refused with a warning. A body hit's random spread never lifts health above maxHealth.
#include <cstdint>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/physics/scene_colliders.h"

namespace game {

class XM_DamageHandler : public engine::Component {
 public:
  enum class DestroyMode { DestroyNow = 0, DelayDestroy = 1, DestroyWhenGameOver = 2 };
  enum class RespawnMode { SamePosition = 0, DontRespawn = 1 };
  // Which of the world's combat counters a death of this object adds to.
  enum class TallyKind { None, Enemy, Crate };

  int maxHealth = 100;
  int currentHealth = 100;  // never below 0
  DestroyMode myDestroyMode = DestroyMode::DelayDestroy;
  float minDestroyDelay = 0.f, maxDestroyDelay = 0.f;  // seconds of game time
  std::vector<const engine::Prefab*> deathSpawnObjects;
  RespawnMode myRespawnMode = RespawnMode::DontRespawn;
  float minRespawnTime = 0.f, maxRespawnTime = 0.f;  // seconds of game time
  std::vector<engine::ClipRef> deathSounds, damageSounds, headShotSounds;
  engine::ClipRef headShotVoice, enemyDownSound;
  TallyKind tallyAs = TallyKind::None;

  engine::Transform& myTransfrom() { return transform(); }

  // The hit messages: a body hit with a random spread, and a head hit without one.
  void Damage(float damage);
  void HeadShot(float damage);
  // Returns the object to the pool; subscribed to the level controller's OnQuitLevel while enabled.
  void OnQuitLevel();

  bool isDead() const { return dead_; }
  // The current life's number: it changes at every enable.
  std::uint32_t life() const { return life_; }

  ENGINE_MESSAGES(ENGINE_MESSAGE(XM_DamageHandler, Damage), ENGINE_MESSAGE(XM_DamageHandler, HeadShot))

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Removes every direct child on layer 29 (bullet holes); nothing calls it.
  virtual void RemoveBulletHoles();

 private:
  friend struct DeathTimers;
  bool TakesHit(float amount, int& points) const;
  void Die(bool headShot);
  void SetCollidersEnabled(bool on);
  void Removal();
  void Revival();

  std::uint32_t life_ = 0;
  bool dead_ = false;
  std::vector<engine::Collider*> colliders_;  // scratch for SetCollidersEnabled, reused
};

}  // namespace game
