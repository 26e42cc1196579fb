#pragma once
// The system's interface fonts, opened once for every text test of the program, and small helpers
// to read a layout back.
#include <string>
#include <string_view>

#include "app/client/text/font_set.h"
#include "app/client/text/text_layout.h"

namespace app::client::text::testing {

// All families the game asks fontconfig for; a missing one fails the tests that need it.
inline const FontSet& SystemFonts() {
  static FontSet fonts;
  static const int opened = fonts.LoadSystemFonts();
  (void)opened;
  return fonts;
}

inline int FaceOf(const FontSet& fonts, std::string_view family) {
  for (int i = 0; i < fonts.size(); ++i)
    if (fonts.File(i).family == family) return i;
  return -1;
}

}  // namespace app::client::text::testing
