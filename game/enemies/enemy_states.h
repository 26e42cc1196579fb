#pragma once
// EnemyStates: how the switched-on skeletons and spiders of a world stand, counted by what they do
// (guarding, aware, chasing, attacking, dead), for the headless report and the tests.
#include "engine/core/world.h"

namespace game {

struct EnemyStates {
  int guarding = 0;   // not aware of the player
  int aware = 0;      // aware but neither chasing nor attacking: noticed, idle over a dead player, frozen
  int chasing = 0;    // running at the player (or about to, after a revival)
  int attacking = 0;  // at the player within attack distance
  int dead = 0;       // killed, the body not yet back in the pool
};

EnemyStates CountEnemyStates(const engine::World& world);

}  // namespace game
