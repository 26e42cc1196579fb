#include "app/client/pointer_mode.h"

#include "framework/pause.h"

namespace app::client {

void PointerMode::Toggle(bool advertShowing) {
  if (!looking_) {
    Resume(advertShowing);
    return;
  }
  looking_ = false;
  // A pause that the game already holds (a dialog, an advert) stays the game's to lift.
  if (!framework::TimePause::IsPaused()) {
    framework::TimePause::SetPaused(true);
    pausedByClient_ = true;
  }
}

void PointerMode::FollowGamePause() {
  if (framework::TimePause::IsPaused() && !pausedByClient_) looking_ = false;
}

void PointerMode::Resume(bool advertShowing) {
  if (advertShowing) return;  // the advert's buttons need the pointer; the game stays as it is
  if (pausedByClient_) framework::TimePause::SetPaused(false);
  pausedByClient_ = false;
  looking_ = true;
}

}  // namespace app::client
