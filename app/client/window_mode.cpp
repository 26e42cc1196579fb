/*
 * Follows the stored display options once a frame: the plan compares them with what it saw last,
 * and only a real difference in state reaches SDL. ToggleFullscreen just writes the setting, so it
 * takes the same path as any other change.
 */
#include "app/client/window_mode.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/storage/settings.h"

namespace app::client {

WindowModePlan::WindowModePlan(std::optional<game::WindowSize> commandLineSize) {
  opening_.fullscreen = game::StoredFullscreen();
  opening_.size = commandLineSize.value_or(game::StoredWindowSize());
  applied_ = opening_;
  // The stored values, not the opening state, are the baseline, so a command-line size does not
  // count as a change at the first call.
  seen_ = ReadStored();
}

WindowModePlan::Stored WindowModePlan::ReadStored() {
  return {engine::Settings::GetInt(game::kFullscreenKey, 0),
          engine::Settings::GetString(game::kWindowSizeKey)};
}

std::optional<WindowState> WindowModePlan::Change() {
  const Stored now = ReadStored();
  if (now == seen_) return std::nullopt;
  WindowState next = applied_;
  // Only the option that changed is taken over: toggling fullscreen leaves a command-line size in
  // force.
  if (now.fullscreen != seen_.fullscreen) next.fullscreen = game::StoredFullscreen();
  if (now.size != seen_.size) next.size = game::StoredWindowSize();
  seen_ = now;
  // Differing stored values can still mean the state already applied.
  if (next == applied_) return std::nullopt;
  applied_ = next;
  return next;
}

void WindowModePlan::ToggleFullscreen() {
  game::SetStoredFullscreen(!game::StoredFullscreen());
}

void WindowMode::Follow() {
  if (auto change = plan_.Change()) Apply(*change);
}

void WindowMode::Apply(const WindowState& state) {
  if (!state.fullscreen) {
    if (SDL_SetWindowFullscreen(&window_, 0) != 0)
      engine::Log::Warningf("client: the window cannot leave fullscreen ({})", SDL_GetError());
    // Size and centring come after leaving fullscreen, as they are meant for the windowed state.
    SDL_SetWindowSize(&window_, state.size.width, state.size.height);
    SDL_SetWindowPosition(&window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    engine::Log::Infof("client: windowed at {}", game::WindowSizeText(state.size));
    return;
  }
  if (SDL_SetWindowFullscreen(&window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    engine::Log::Warningf("client: fullscreen is unavailable here ({}); the game stays in its window",
                          SDL_GetError());
    return;
  }
  engine::Log::Infof("client: fullscreen");
}

}  // namespace app::client
