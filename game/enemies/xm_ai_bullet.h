#pragma once
// XM_AIBullet: an enemy's projectile. Once released (CanFire), it travels along its forward
// direction, testing each frame the stretch it is about to cover; on a hit it spawns the surface's
// impact effect, hurts what can take damage and goes back to the pool. A projectile that hits
// nothing goes back after its lifetime. Not here: aiming and spawning (XM_AIShooter).
//
// A pooled copy stays released from one life to the next, but every hit sends its own amount: a
// head hit sends "HeadShot" with 1000 for that hit only, and the template's `damage` is kept.
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/scene_colliders.h"
#include "framework/surface_manager.h"

namespace game {

class XM_AIBullet : public engine::Component {
 public:
  float speed = 1000.f;                                 // units per second
  float maxLifeTime = 3.f;                              // seconds of game time
  float damage = 20.f;                                  // sent with "Damage"
  engine::LayerMaskBits layerMask = 0;                  // layers the projectile can hit
  const framework::ImpactEvent* ImpactEvent = nullptr;  // process-lifetime data; none: no effect
  engine::PhysicsHit hit;                    // the last test's hit; its collider is valid that frame only
  engine::Transform* myTransform = nullptr;  // the own transform, cached on every enable
  bool canMove = false;                      // set by CanFire, never cleared

  // Releases the projectile; the template's launch calls it.
  void CanFire() { canMove = true; }

  ENGINE_MESSAGES(ENGINE_MESSAGE(XM_AIBullet, CanFire))

 protected:
  void OnEnable() override;
  void OnUpdate() override { TravelStep(); }

 private:
  void TravelStep();
  void SendDamage();
  engine::Routine SetTimeToDestroy();
};

}  // namespace game
