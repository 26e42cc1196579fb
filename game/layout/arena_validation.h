#pragma once
// The checks every arena layout must pass before a scene is built from it: the minimum counts, the
// Bridge door sequence, the extent of the ground, and where each point stands. Reading the file is
// arena_file.h's job; content checks that only tests run live with the tests.
#include <optional>
#include <string_view>

#include "game/layout/arena_layout.h"
#include "game/layout/layout_fault.h"

namespace game {

// The first fault of the layout, or nullopt when it passes. `fileStem` (the file's name without
// ".json") must equal the layout's name unless it is empty. Checks the minimum counts, the Bridge door
// sequence, the extent of the walkable ground, and that every point stands on walkable ground, outside
// every obstacle, door and platform, at least kPointClearance from any obstacle, where the arena's
// walker (ArenaWalker) can walk to it from the first player spawn, and at least kPointSpacing from
// every other point.
std::optional<LayoutFault> ValidateArenaLayout(const ArenaLayout& layout, std::string_view fileStem);

}  // namespace game
