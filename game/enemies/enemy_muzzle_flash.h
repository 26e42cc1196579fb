#pragma once
// EnemyMuzzleFlash: the muzzle effect an enemy's shooter keeps under its muzzle point. On "Shoot" it
// shows its flash child for a moment and hides it again. It stays with its enemy for good (the
// shooter made it once and renamed it), so unlike the impact effects it never returns to the pool.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

class EnemyMuzzleFlash : public engine::Component {
 public:
  engine::Ref<engine::Object> flash;  // the visible part, hidden between shots
  float showTime = 0.06f;             // seconds of game time

  void Shoot();

  ENGINE_MESSAGES(ENGINE_MESSAGE(EnemyMuzzleFlash, Shoot))

 protected:
  void OnEnable() override;

 private:
  engine::Routine HideAfter(float seconds);
};

}  // namespace game
