#include "game/layout/lift_call_zone.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {
namespace {
constexpr float kZoneHeight = 1.f;  // metres above the lift's floor
}  // namespace

void LiftCallZone::OnTriggerEnter(engine::Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  if (engine::Object* target = lift.get()) world().SendMessage(*target, "OnMoveDoor");
}

LiftCallZone& AddLiftCallZone(engine::Object& lift, const glm::vec3& floorSize) {
  engine::Object& zone = lift.world().CreateObject("LiftCallZone", &lift.transform());
  zone.transform().SetLocalPosition({0.f, floorSize.y / 2 + kZoneHeight / 2, 0.f});
  auto& box = zone.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  // A little inside the floor's edges, so that only a body standing on the lift calls it.
  box.size = {std::max(floorSize.x - 0.4f, 0.1f), kZoneHeight, std::max(floorSize.z - 0.4f, 0.1f)};
  auto& call = zone.AddComponent<LiftCallZone>();
  call.lift = lift.ref();
  return call;
}

}  // namespace game
