#pragma once
// The window's mode as the player's stored options ask for it: fullscreen or a window of a listed
// size. WindowModePlan decides (no SDL: the client's tests drive it); WindowMode applies its
// decisions to the SDL window. A size given on the command line holds for the run in place of the
// stored one, which it never overwrites; a size the player picks during the run still applies.
#include <optional>
#include <string>

#include "game/options/display_options.h"

struct SDL_Window;

namespace app::client {

struct WindowState {
  bool fullscreen = false;
  game::WindowSize size = game::kDefaultWindowSize;  // the windowed size (kept while fullscreen)
  bool operator==(const WindowState&) const = default;
};

class WindowModePlan {
 public:
  // `commandLineSize`: --windowed's size, if given.
  explicit WindowModePlan(std::optional<game::WindowSize> commandLineSize);

  // The window to open with.
  const WindowState& opening() const { return opening_; }
  // The state to switch to when a stored option changed since the last call; nothing otherwise.
  // Cheap when nothing changed (a look at two stored values), so the client asks every frame.
  std::optional<WindowState> Change();
  // F11: flips the stored fullscreen setting (Change picks it up).
  static void ToggleFullscreen();

 private:
  struct Stored {
    int fullscreen = 0;
    std::string size;
    bool operator==(const Stored&) const = default;
  };
  static Stored ReadStored();

  WindowState opening_;
  WindowState applied_;
  Stored seen_;
};

class WindowMode {
 public:
  WindowMode(SDL_Window& window, const WindowModePlan& plan) : window_(window), plan_(plan) {}

  // Once a frame: applies a changed stored option to the window.
  void Follow();
  void ToggleFullscreen() { WindowModePlan::ToggleFullscreen(); }
  // Puts the window in `state` (fullscreen on the desktop's resolution, or windowed at its size).
  void Apply(const WindowState& state);

 private:
  SDL_Window& window_;
  WindowModePlan plan_;
};

}  // namespace app::client
