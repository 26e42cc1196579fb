#pragma once
// What the navigation cache fuzz target and its seed writer agree on: the layout hash the cache
// is made for. The build settings are NavMeshBuildDef's defaults.
#include <cstdint>

namespace fuzz {
inline constexpr std::uint64_t kNavLayoutHash = 0x0551a4e5eed;
}  // namespace fuzz
