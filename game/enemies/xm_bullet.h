#pragma once
// XM_Bullet: the player's shot, a hit-scan. The weapon makes one bullet object per shot, facing the
// shot's direction; at the end of that frame, after every movement of the frame, the bullet casts
// once along its forward direction within its range, moves to what it hit, has the surface manager
// spawn the impact effect and sends the hit object "Damage" with its damage or, on a collider tagged
// "Head", "HeadShot" with 1000. One frame later it goes back to the pool. It never travels and never
// hits twice.
//
// A bullet that starts inside a collider does not hit that collider: casts report surfaces entered
// from outside, so the shot hits the first surface beyond (the shooter's own capsule never stops it).
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/routine.h"
#include "engine/physics/scene_colliders.h"
#include "framework/surface_manager.h"

namespace game {

class XM_Bullet : public engine::Component {
 public:
  enum class HitScanType { Raycast = 0, Lincast = 1 };
  struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};
  };

  float Range = 100.f;                                  // metres
  float damage = 1.f;                                   // sent with "Damage"; 1000 on a head hit
  const framework::ImpactEvent* ImpactEvent = nullptr;  // process-lifetime data; none: no effect
  bool isHit_b = false;
  HitScanType hitScanType = HitScanType::Raycast;
  Ray myRay;
  engine::PhysicsHit myHit;  // the last cast's hit; its collider is valid during that frame only
  engine::LayerMaskBits LayerMask = DefaultLayerMask();

  // Every layer a cast may hit, less the player's own and the enemies' projectiles.
  static engine::LayerMaskBits DefaultLayerMask();

 protected:
  void OnEnable() override;
  virtual bool TryHit();
  virtual void DoHit();
  virtual void TrySpawnFX();
  virtual void TryDamage();

 private:
  engine::Routine TryHitOnEndOfFrame();
  engine::Routine DestroyOnNextFrame();
};

}  // namespace game
