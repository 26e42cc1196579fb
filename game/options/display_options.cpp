/*
 * Validates the window options against the offered sizes on both reading and writing, so callers
 * receive only a listed size. Sizes are stored as text, and the same formatter serves writing and
 * parsing.
 */
#include "game/options/display_options.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/storage/settings.h"

namespace game {
namespace {

// Returns -1 for a size not listed, which callers must test before using it as an index.
int IndexOf(WindowSize size) {
  const auto* found = std::find(kWindowSizes.begin(), kWindowSizes.end(), size);
  return found == kWindowSizes.end() ? -1 : int(found - kWindowSizes.begin());
}

}  // namespace

std::optional<WindowSize> ParseListedWindowSize(std::string_view text) {
  // Comparing whole formatted texts leaves no room for variants: "1280x720" matches, but "1280 x
  // 720" gives nothing.
  for (const WindowSize& size : kWindowSizes)
    if (text == WindowSizeText(size)) return size;
  return std::nullopt;
}

std::string WindowSizeText(WindowSize size) {
  return fmt::format("{}x{}", size.width, size.height);
}

WindowSize NextWindowSize(WindowSize size) {
  const int index = IndexOf(size);
  if (index < 0) return kWindowSizes.front();
  // The modulo wraps the end: from 2560x1440, index 4, (4 + 1) % 5 is 0, which is 960x540.
  return kWindowSizes[std::size_t(index + 1) % kWindowSizes.size()];
}

WindowSize PreviousWindowSize(WindowSize size) {
  const int index = IndexOf(size);
  if (index < 0) return kWindowSizes.front();
  const int count = int(kWindowSizes.size());
  // Adding the count first keeps the dividend from going negative, as % keeps the sign in C++:
  // from index 0, (0 + 5 - 1) % 5 is 4, the largest size.
  return kWindowSizes[std::size_t((index + count - 1) % count)];
}

WindowSize StoredWindowSize() {
  // A player who never chose a size gets the default without a warning.
  if (!engine::Settings::HasKey(kWindowSizeKey)) return kDefaultWindowSize;
  const std::string text = engine::Settings::GetString(kWindowSizeKey);
  if (auto size = ParseListedWindowSize(text)) return *size;
  engine::Log::Warningf("options: stored {} '{}' is not one of the offered sizes; using {}", kWindowSizeKey,
                        text, WindowSizeText(kDefaultWindowSize));
  return kDefaultWindowSize;
}

void SetStoredWindowSize(WindowSize size) {
  // A refused size leaves the stored one as it was.
  if (IndexOf(size) < 0) {
    engine::Log::Warningf("options: window size {} is not one of the offered sizes; not stored",
                          WindowSizeText(size));
    return;
  }
  engine::Settings::SetString(kWindowSizeKey, WindowSizeText(size));
}

bool StoredFullscreen() {
  const int value = engine::Settings::GetInt(kFullscreenKey, 0);
  if (value == 0 || value == 1) return value == 1;
  engine::Log::Warningf("options: stored {} {} is neither 0 nor 1; the game opens in a window",
                        kFullscreenKey, value);
  return false;
}

void SetStoredFullscreen(bool fullscreen) {
  engine::Settings::SetInt(kFullscreenKey, fullscreen ? 1 : 0);
}

}  // namespace game
