/*
 * Shows an ammunition icon when the crate is hit and grants the player a refill when it breaks.
 * DoDieMessage finds the player, and GrantRandomRefill picks the route for the grant and adds the
 * change in spare rounds to the combat tally.
 */
#include "game/layout/xm_crate_get_bullet.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/state/combat_tally.h"

namespace game {
namespace {

const engine::Name kRandomGetBullet("RandomGetBullet");

// Looks only at components on the player object itself, not on its children.
bool AnswersRandomGetBullet(const engine::Object& player) {
  for (int i = 0; i < player.componentCount(); ++i)
    if (player.componentAt(i).Messages().Find(kRandomGetBullet)) return true;
  return false;
}

// Spare rounds of every ammunition type the player's weapons take, each type once.
long SpareRounds(const framework::PlayerInventory& inventory) {
  const auto& held = inventory.weapons();
  long total = 0;
  for (std::size_t i = 0; i < held.size(); ++i) {
    bool seen = false;
    // Counts a type only at its first weapon: two weapons sharing a type with 30 spare rounds give
    // 30, not 60.
    for (std::size_t j = 0; j < i && !seen; ++j) seen = held[j].ammo == held[i].ammo;
    if (!seen) total += inventory.AmmoCount(held[i].ammo);
  }
  return total;
}

}  // namespace

int RefillRounds(const framework::WeaponItem& weapon) {
  return weapon.magazine;
}

void XM_CrateGetBullet::OnEnable() {
  // Hides the icon again when a used crate is re-enabled.
  if (engine::Object* icon = BulletSprite.get()) icon->SetActive(false);
}

void XM_CrateGetBullet::DoDamageMessage() {
  if (engine::Object* icon = BulletSprite.get()) icon->SetActive(true);
}

void XM_CrateGetBullet::DoDieMessage() {
  if (!BulletSprite) return;
  engine::Log::Info("random get bullet");
  engine::Object* player = world().FindWithTag("Player");
  if (!player) {
    engine::Log::Warningf("crate '{}': no object tagged Player; its ammunition is lost", object().name());
    return;
  }
  GrantRandomRefill(*player);
}

void XM_CrateGetBullet::GrantRandomRefill(engine::Object& player) {
  framework::PlayerInventory* inventory = player.GetComponentInChildren<framework::PlayerInventory>(true);
  myXM_PlayerInventory = engine::Ref<framework::PlayerInventory>(inventory);
  // Taken before the grant, because the tally is worked out as a difference; the message route
  // gives no amount back here.
  const long before = inventory ? SpareRounds(*inventory) : 0;
  if (AnswersRandomGetBullet(player)) {
    // Sent even when no inventory was found; only the tally is skipped then.
    world().SendMessage(player, kRandomGetBullet);
  } else if (inventory && !inventory->weapons().empty()) {
    const auto& held = inventory->weapons();
    const framework::WeaponItem& weapon = held[std::size_t(engine::Random::Range(0, int(held.size())))];
    inventory->AddAmmo(weapon.ammo, RefillRounds(weapon));
  }
  if (inventory) CombatTally::Of(world()).ammoGranted += int(SpareRounds(*inventory) - before);
}

}  // namespace game
