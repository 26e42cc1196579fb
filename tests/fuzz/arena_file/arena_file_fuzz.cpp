// Fuzzes the arena layout reader: any bytes as content/arenas/<Name>.json. A layout that passes
// is also turned into the navigation geometry, as the game does (the reader's validation has
// already walked it on the walk grid).
#include "engine/core/log.h"
#include "game/layout/arena_file.h"
#include "game/layout/walkable_geometry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // No file name: the name inside the file is not compared, so the checks after it run too.
  const auto layout = game::ParseArenaLayout(text, "");
  if (!layout) return 0;
  game::WalkableTriangles(*layout);
  return 0;
}
