#pragma once
// Polygon flags the navigation mesh build writes and the default query filters accept. Detour's
// filters reject polygons with no flag at all, so every walkable polygon carries kWalkableFlag.
#include <cstdint>

namespace engine::nav {

inline constexpr std::uint16_t kWalkableFlag = 0x01;

}  // namespace engine::nav
