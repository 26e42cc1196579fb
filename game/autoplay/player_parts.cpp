/*
 * Gathers the player's parts by tag once and keeps the references, so later calls return early
 * while the needed ones hold.
 */
#include "game/autoplay/player_parts.h"

namespace game {

bool PlayerParts::Find(engine::World& world) {
  // mobile and body are not required: a player without them still counts as found, and callers
  // must expect them to be null.
  if (player && look && handler) return true;
  engine::Object* found = world.FindWithTag("Player");
  if (!found) return false;
  player = found->ref();
  if (auto* control = found->GetComponent<framework::TouchLookControl>())
    look = engine::Ref<framework::TouchLookControl>(*control);
  if (auto* input = found->GetComponent<framework::MobileInput>())
    mobile = engine::Ref<framework::MobileInput>(*input);
  if (auto* weapons = found->GetComponentInChildren<framework::WeaponHandler>())
    handler = engine::Ref<framework::WeaponHandler>(*weapons);
  if (auto* collider = found->GetComponent<engine::Collider>())
    body = engine::Ref<engine::Collider>(*collider);
  return look && handler;
}

}  // namespace game
