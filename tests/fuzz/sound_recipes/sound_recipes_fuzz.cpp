// Fuzzes the sound recipe reader and synthesiser: any bytes as content/sounds/recipes.json,
// rendered at a low sample rate so that long recipes stay quick.
#include "engine/audio/sound_library.h"
#include "engine/core/log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::SoundLibrary library(800);
  library.LoadText(text, "recipes.json");
  return 0;
}
