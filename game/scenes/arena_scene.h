#pragma once
// The arena scene builder: every arena scene holds its static geometry, the cover and crate points
// with their owners, the player's spawn points, doors and platforms, the player, the object pool and
// the level controller with its screens, laid out from content/arenas/<Name>.json. The file is read
// when the scene is requested; a file that does not load keeps the current scene.
#include <string_view>

#include "game/layout/arena_layout.h"

namespace game {

void RegisterArenaScene(std::string_view name);
// The layout the arena's scene was last prepared with, or nullptr.
const ArenaLayout* PreparedArenaLayout(std::string_view name);

}  // namespace game
