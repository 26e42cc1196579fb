#pragma once
// XM_SpiderFire: lets the spider's attack animation fire its ranged attack. The attack clip's event
// "Fire" reaches this component, which fires the spider's XM_AIShooter at once, without the rate
// test. Not here: the projectile and its spread (XM_AIShooter).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/enemies/xm_ai_shooter.h"

namespace game {

class XM_SpiderFire : public engine::Component {
 public:
  engine::Ref<XM_AIShooter> myXM_AIShooter;

  void Fire();

  ENGINE_MESSAGES(ENGINE_MESSAGE(XM_SpiderFire, Fire))

 private:
  bool warnedNoShooter_ = false;
};

}  // namespace game
