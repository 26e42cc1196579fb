/*
 * Passes hits on by message name to the object that keeps the health, and sets up such a relay for
 * a player at run time.
 */
#include "game/enemies/xm_damage_transfer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/player_damage_handler.h"

namespace game {

void XM_DamageTransfer::Forward(engine::Name message, float damage) {
  if (!enabled()) return;
  engine::Object* target = TargetObject.get();
  if (!target) {
    engine::Log::Error("There is no TargeObject!");
    return;
  }
  // The target must answer to the same message name, because the name and the amount go on as they
  // came.
  world().SendMessage(*target, message, damage);
}

bool RelayPlayerDamage(engine::Object& collider) {
  if (collider.GetComponent<framework::PlayerDamageHandler>()) return true;
  // The player's root is the top of the collider's hierarchy; its handler may be anywhere under it.
  engine::Object* root = &collider;
  while (engine::Transform* parent = root->transform().parent()) root = &parent->object();
  auto* handler = root->GetComponentInChildren<framework::PlayerDamageHandler>(true);
  if (!handler) {
    engine::Log::Warningf("player '{}' has no PlayerDamageHandler; shots that hit it hurt nothing",
                          root->name());
    return false;
  }
  // Nothing above looks for a relay already in place, so call this once per collider: a second
  // call adds a second component.
  auto& relay = collider.AddComponent<XM_DamageTransfer>();
  relay.TargetObject = handler->object().ref();
  return true;
}

}  // namespace game
