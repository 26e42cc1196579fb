#pragma once
// The window the desktop client opens: fullscreen or not, and the window size chosen from a short
// list of common sizes. Both stored in the settings; headless runs ignore them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The sizes the options screen offers, smallest first.
inline constexpr std::array<WindowSize, 5> kWindowSizes{
    {{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}}};
inline constexpr WindowSize kDefaultWindowSize{1280, 720};
inline constexpr std::string_view kWindowSizeKey = "Display.WindowSize";
inline constexpr std::string_view kFullscreenKey = "Display.Fullscreen";

// "1280x720" for one of the listed sizes; nothing for any other text.
std::optional<WindowSize> ParseListedWindowSize(std::string_view text);
std::string WindowSizeText(WindowSize size);  // "1280x720"
// The listed size after `size` (from the last back to the first); the first for a size not listed.
WindowSize NextWindowSize(WindowSize size);
WindowSize PreviousWindowSize(WindowSize size);

// The stored size; one that is not in the list reads as the default, with a log line.
WindowSize StoredWindowSize();
void SetStoredWindowSize(WindowSize size);

// Off unless stored as 1; any other stored number reads as off, with a log line.
bool StoredFullscreen();
void SetStoredFullscreen(bool fullscreen);

}  // namespace game
