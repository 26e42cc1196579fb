#pragma once
// The arena scene builder: the objects every arena scene holds (level controller with its screens,
// cover and crate owners with their points, spawn points, the player, the object pool), laid out
// from the arena's layout.
#include <string_view>

namespace game {

void RegisterArenaScene(std::string_view name);

}  // namespace game
