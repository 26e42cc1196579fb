#pragma once
// EnemyBody: where an enemy's parts stand. The parts (colliders, looks) hang under one child, the
// model; an enemy waiting at a cover point hangs at the point, which is coverPointHeight above the
// ground it stands on, so each time the enemy is handed out the model goes down by that much (and
// stays at the enemy's origin anywhere else). An enemy with a navigation agent is stood on the ground
// by its agent, so its model stays at its origin. Not here: moving the enemy (its behaviour).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/name.h"
#include "engine/core/object.h"

namespace game {

class EnemyBody : public engine::Component {
 public:
  engine::Ref<engine::Object> model;
  engine::Name coverTag{"Cover"};
  float coverPointHeight = 0.f;  // metres

 protected:
  void OnEnable() override;
};

}  // namespace game
