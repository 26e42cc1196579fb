#pragma once
// The player's health: takes the named message "Damage" with a float amount and, when health
// reaches 0, dies once for that life: the hub's dead activity starts, its player-died event is
// raised and the named message "Die" goes to the player's object. Revive starts a new life.
//
// Health is a float, as damage amounts are, and is never rounded: 0 … maxHealth. A HUD shows it
// rounded up to a whole number (DisplayHealth), so a living player never reads "0".
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace framework {

class PlayerEvents;

class PlayerDamageHandler : public engine::Component {
 public:
  float maxHealth = 100.f;
  engine::Ref<PlayerEvents> events;  // found on the own object when created, unless set before

  float currentHealth() const { return currentHealth_; }
  // Sets health within 0 … maxHealth. Above 0 on a dead player starts a new life; 0 is a death.
  void SetCurrentHealth(float health);
  // Full health and a new life (the continue flow).
  void Revive() { SetCurrentHealth(maxHealth); }
  bool isDead() const { return dead_; }
  // Whole points for a HUD: health rounded up.
  int DisplayHealth() const;
  // Health the "Damage" message took over every life so far: what each hit removed, so a killing
  // hit counts only the health that was left.
  float damageTaken() const { return damageTaken_; }

  // The "Damage" message. Ignored while disabled, once dead, and for amounts that are not a
  // positive finite number (a NaN would otherwise make the player immortal, a negative one heal).
  void Damage(float amount);
  ENGINE_MESSAGES(ENGINE_MESSAGE(PlayerDamageHandler, Damage))

 protected:
  void OnCreate() override;

 private:
  void Die();
  float currentHealth_ = 100.f;
  bool dead_ = false;
  float damageTaken_ = 0.f;
};

}  // namespace framework
