#include "app/client/pointer_mode.h"

#include "framework/pause.h"

namespace app::client {

PointerMode::MenuRequest PointerMode::Escape(const GameView& game) const {
  if (game.advertShowing) return MenuRequest::None;
  if (game.pauseMenuOpen) return MenuRequest::Close;
  if (framework::TimePause::IsPaused()) return MenuRequest::None;
  return MenuRequest::Open;
}

void PointerMode::Resume(bool advertShowing) {
  if (advertShowing) return;  // the advert's buttons need the pointer
  looking_ = true;
}

void PointerMode::Follow(const GameView& game) {
  const bool held = game.pauseMenuOpen || game.advertShowing || framework::TimePause::IsPaused();
  // Resume on the pause menu (or Escape) hands play back under the mouse look it was taken from.
  if (menuWasOpen_ && !held) looking_ = true;
  if (held) looking_ = false;
  menuWasOpen_ = game.pauseMenuOpen;
}

}  // namespace app::client
