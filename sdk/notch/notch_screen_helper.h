#pragma once
// The display cut-out helper: answers whether the display has a notch. A desktop window has none;
// the answer can be set for a run (the client's --notch flag) or a test, which is how the notch
// layouts are checked without such a display. Process-wide; main thread only.
#include <optional>

namespace sdk::notch {

class NotchScreenHelper {
 public:
  static bool hasNotch();
  // Sets the answer; nullopt goes back to the platform's (none on the desktop).
  static void SetHasNotch(std::optional<bool> answer);
};

}  // namespace sdk::notch
