#pragma once
// CombatTally: what the shooting of one world added up to (shots, hits, kills, headshots, crates,
// ammunition), kept by the bullets, damage handlers and crates and read by the headless report, the
// automated player and the benchmarks. A service of its world; nothing of it is stored.
#include "engine/core/world.h"

namespace game {

struct CombatTally {
  explicit CombatTally(engine::World&) {}

  int shotsFired = 0;    // player bullets made
  int hits = 0;          // player bullets that reached something that takes damage
  int kills = 0;         // enemies the player killed, headshot kills included
  int headshots = 0;     // of those kills, the ones whose last hit was on a collider tagged "Head"
  int cratesBroken = 0;  // crates the player broke, empty or not
  int ammoGranted = 0;   // spare rounds broken crates added to the player's inventory
  int playerDeaths = 0;  // times the player died, revived or not
  int continues = 0;     // revives after a continue video

  // Projectiles the enemies' shooters spawned, whatever they hit.
  int projectilesFired = 0;

  int bodyKills() const { return kills - headshots; }

  // The tally of that world, made on first use.
  static CombatTally& Of(engine::World& world) { return world.Service<CombatTally>(); }
};

}  // namespace game
