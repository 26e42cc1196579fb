/*
 * Sends the release message from within OnEnable when the delay is zero or negative, and otherwise
 * from a routine started there.
 */
#include "game/enemies/projectile_launch.h"

#include "engine/core/world.h"

namespace game {
namespace {
const engine::Name kCanFire("CanFire");
}  // namespace

void ProjectileLaunch::OnEnable() {
  if (delay <= 0.f) {
    world().SendMessage(object(), kCanFire);
    return;
  }
  StartRoutine(LaunchAfter(delay));
}

engine::Routine ProjectileLaunch::LaunchAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  world().SendMessage(object(), kCanFire);
}

}  // namespace game
