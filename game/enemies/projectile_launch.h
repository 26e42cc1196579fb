#pragma once
// ProjectileLaunch: the launch of an enemy projectile's template, standing where an animated launch
// would call "CanFire": each time the projectile is handed out it sends "CanFire" to its own object
// after `delay` seconds (at once with no delay), which releases its XM_AIBullet.
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

class ProjectileLaunch : public engine::Component {
 public:
  float delay = 0.f;  // seconds of game time between the spawn and the release

 protected:
  void OnEnable() override;

 private:
  engine::Routine LaunchAfter(float seconds);
};

}  // namespace game
