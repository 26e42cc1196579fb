#pragma once
// LiftCallZone: the scene control that starts a lift. A trigger box on top of the lift's floor; the
// player stepping into it sends "OnMoveDoor" to the lift (its XM_MovingPlatform), which sets the
// platform going. Not here: the motion (the framework's moving platform).
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/scene_colliders.h"

namespace game {

class LiftCallZone : public engine::Component, public engine::TriggerListener {
 public:
  engine::Ref<engine::Object> lift;  // the object carrying the lift's XM_MovingPlatform

  void OnTriggerEnter(engine::Collider& other) override;
};

// Puts a call zone on `lift`: a trigger over its floor of `floorSize` (the lift box), as high as a
// body standing on it.
LiftCallZone& AddLiftCallZone(engine::Object& lift, const glm::vec3& floorSize);

}  // namespace game
