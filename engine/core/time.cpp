/*
 * Forwards time reads and settings to the clock of whichever world is current at the call, with a
 * constant default clock standing in for reads when there is none.
 */
#include "engine/core/time.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
const Clock kNoWorldClock{};
}  // namespace

const Clock& Time::Now() {
  const World* world = World::CurrentOrNull();
  return world ? world->clock() : kNoWorldClock;
}

void Time::SetTimeScale(float scale) {
  if (!World::HasCurrent()) {
    Log::Warningf("time scale {}: no World is current; ignored", scale);
    return;
  }
  // Shows in deltaTime from the next Advance on.
  World::Current().clock().SetTimeScale(scale);
}

void Time::SetTargetFrameRate(int fps) {
  if (!World::HasCurrent()) {
    Log::Warningf("target frame rate {}: no World is current; ignored", fps);
    return;
  }
  World::Current().clock().targetFrameRate = fps;
}

}  // namespace engine
