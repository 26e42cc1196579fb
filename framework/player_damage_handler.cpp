/*
 * Keeps health between 0 and maxHealth and turns its reaching 0 into one death per life. Damage
 * and SetCurrentHealth both lead to Die, guarded by the dead flag, which a later health above 0
 * clears.
 */
#include "framework/player_damage_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "framework/player_events.h"

namespace framework {

void PlayerDamageHandler::OnCreate() {
  if (!events) events = engine::Ref<PlayerEvents>(object().GetComponent<PlayerEvents>());
  // The starting 100 is cut to a smaller maxHealth, so a maximum of 50 starts at 50.
  currentHealth_ = std::clamp(currentHealth_, 0.f, maxHealth);
}

void PlayerDamageHandler::SetCurrentHealth(float health) {
  if (!std::isfinite(health)) {
    engine::Log::Warningf("player '{}': health {} is not a number; health stays {}", object().name(), health,
                          currentHealth_);
    return;
  }
  currentHealth_ = std::clamp(health, 0.f, maxHealth);
  if (currentHealth_ > 0.f) {
    dead_ = false;
  } else if (!dead_) {
    Die();
  }
}

int PlayerDamageHandler::DisplayHealth() const {
  return int(std::ceil(currentHealth_));
}

void PlayerDamageHandler::Damage(float amount) {
  if (!enabled() || dead_) return;
  if (!std::isfinite(amount) || amount <= 0.f) {
    if (!std::isfinite(amount))
      engine::Log::Warningf("player '{}': damage {} is not a number; ignored", object().name(), amount);
    return;
  }
  const float before = currentHealth_;
  currentHealth_ = std::max(0.f, currentHealth_ - amount);
  // A hit of 30 on 10 health adds 10.
  damageTaken_ += before - currentHealth_;
  if (currentHealth_ <= 0.f) Die();
}

// Once per life: the activity first, so listeners of the event already see a dead player.
void PlayerDamageHandler::Die() {
  // Set before anyone is told, so a listener that deals damage in response returns early instead
  // of causing a second death.
  dead_ = true;
  currentHealth_ = 0.f;
  if (PlayerEvents* hub = events.get()) {
    hub->dead.TryStart();
    hub->playerDied.Raise();
  }
  world().SendMessage(object(), "Die");
}

}  // namespace framework
