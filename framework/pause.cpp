#include "framework/pause.h"

#include "engine/core/time.h"

namespace framework {

void TimePause::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    restoreScale_ = engine::Time::timeScale() > 0.f ? engine::Time::timeScale() : 1.f;
    engine::Time::SetTimeScale(0.f);
  } else {
    engine::Time::SetTimeScale(restoreScale_);
  }
}

}  // namespace framework
