#pragma once
// The player's combat parts, added by the arena scene to the player it built: the event hub, the
// damage handler, the framework inventory and its game bridge, and under the weapon camera the
// weapon handler with one gun object per gun of the guns file (each with its reloader, an animator
// whose reload clip plays the gun's handling sounds, and the reload-time setter). Shots become bullet
// objects copied from the gun's bullet template through the game's pool, counted in CombatTally.
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "framework/bullet_shot.h"
#include "framework/player_damage_handler.h"
#include "framework/player_events.h"
#include "framework/weapon_def.h"
#include "framework/weapon_handler.h"
#include "game/level/xm_player_inventory.h"

namespace game {

struct ArmedPlayer {
  engine::Ref<framework::PlayerEvents> events;
  engine::Ref<framework::PlayerDamageHandler> damageHandler;
  engine::Ref<XM_PlayerInventory> bridge;
  engine::Ref<framework::WeaponHandler> weaponHandler;
};

// The guns of content/weapons/guns.json, read on first use and kept for the process. A file that
// does not read is logged once and gives an empty catalog: the player then has no guns.
const framework::WeaponCatalog& GunCatalog();
// Adds the combat parts to `player` (the object carrying the collider that "Damage" is sent to) and
// the guns of `catalog` under `weaponCamera`; `shotOrigin` is where shots start (the main camera).
ArmedPlayer ArmPlayer(engine::World& world, engine::Object& player, engine::Object& weaponCamera,
                      engine::Object& shotOrigin, const framework::WeaponCatalog& catalog);

}  // namespace game
