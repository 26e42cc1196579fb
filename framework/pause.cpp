/*
 * Stops the current world's clock and remembers the scale it ran at.
 */
#include "framework/pause.h"

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace framework {

void TimePause::SetPaused(bool paused) {
  PauseState& state = engine::World::Current().Service<PauseState>();
  // Without this, a second pause would read the scale of 0 already set and replace the saved one
  // with 1.
  if (paused == state.paused) return;
  state.paused = paused;
  if (paused) {
    state.restoreScale = engine::Time::timeScale() > 0.f ? engine::Time::timeScale() : 1.f;
    engine::Time::SetTimeScale(0.f);
  } else {
    engine::Time::SetTimeScale(state.restoreScale);
  }
}

bool TimePause::IsPaused() {
  engine::World* world = engine::World::CurrentOrNull();
  const PauseState* state = world ? world->FindService<PauseState>() : nullptr;
  return state && state->paused;
}

}  // namespace framework
