/*
 * Starts framework platforms, by timer or by message, and hides weapon objects on re-enable.
 */
#include "game/layout/level_props.h"

namespace game {
namespace {
void Start(const engine::Ref<framework::MovingPlatform>& door) {
  if (framework::MovingPlatform* platform = door.get()) platform->TriggerAutomaticStart();
}
}  // namespace

// Each wait begins after the previous start, so the doors go at about 5, 10, 15, 20 and 25
// seconds. A missing platform is skipped, but its wait still passes.
engine::Routine BridgeLevelDoorSet::MoveDoor() {
  co_await engine::WaitForSeconds(5);
  Start(Door1MovingPlatform);
  co_await engine::WaitForSeconds(5);
  Start(Door2MovingPlatform);
  co_await engine::WaitForSeconds(5);
  Start(Door3MovingPlatform);
  co_await engine::WaitForSeconds(5);
  Start(Door4MovingPlatform);
  co_await engine::WaitForSeconds(5);
  Start(Door5MovingPlatform);
}

void XM_MovingPlatform::OnCreate() {
  // Without a platform on this object, a reference set beforehand stays as it is.
  if (auto* platform = object().GetComponent<framework::MovingPlatform>())
    myMovingPlatform = engine::Ref<framework::MovingPlatform>(*platform);
}

void XM_MovingPlatform::OnMoveDoor() {
  if (framework::MovingPlatform* platform = myMovingPlatform.get()) platform->TriggerAutomaticStart();
}

void XM_MaceSet::OnEnable() {
  // The first enable only clears the flag, leaving the weapons as they were set up.
  if (firstTime_b) {
    firstTime_b = false;
    return;
  }
  for (auto& weapon : Weapons)
    if (engine::Object* w = weapon.get(); w && w->activeSelf()) w->SetActive(false);
}

}  // namespace game
