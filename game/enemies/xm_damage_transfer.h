#pragma once
// XM_DamageTransfer: sits on a part of a body (a limb's or the head's collider, the player's capsule)
// and forwards the hits that reach that part, unchanged, to the object that keeps the health.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class XM_DamageTransfer : public engine::Component {
 public:
  engine::Ref<engine::Object> TargetObject;

  void Damage(float damage) { Forward("Damage", damage); }
  void HeadShot(float damage) { Forward("HeadShot", damage); }

  ENGINE_MESSAGES(ENGINE_MESSAGE(XM_DamageTransfer, Damage), ENGINE_MESSAGE(XM_DamageTransfer, HeadShot))

 private:
  void Forward(engine::Name message, float damage);
};

// Makes sure "Damage" sent to the object of `collider` reaches the PlayerDamageHandler of that
// player: nothing to do when the handler sits on that object, a forwarder when it sits elsewhere in
// the player's hierarchy (above or below). Returns false, with a warning, when there is no handler.
bool RelayPlayerDamage(engine::Object& collider);

}  // namespace game
