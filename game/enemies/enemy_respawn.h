#pragma once
// EnemyRespawn: marks a respawn point of the older spawner (EnemyManager) and whether an enemy was
// made there. Nothing in the game reads it.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class EnemyRespawn : public engine::Component {
 public:
  engine::Ref<engine::Object> respawnTr;  // where the enemy stands
  bool hasEnemy = false;

  void OnCreateEnemy() { hasEnemy = true; }
};

}  // namespace game
