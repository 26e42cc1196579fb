#pragma once
// Named layers (0..31) and layer masks. Layer 0 is "Default"; the game names the rest at start-up.
// Process-wide: the layer names are the game's, the same in every world.
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

using LayerMaskBits = std::uint32_t;

namespace Layers {
inline constexpr int kCount = 32;
inline constexpr LayerMaskBits kEverything = 0xFFFFFFFFu;
// Gives a layer index a name; an earlier name of that index is replaced.
void Define(int layer, std::string_view name);
// -1 for an unknown name.
int NameToLayer(std::string_view name);
std::string_view LayerToName(int layer);
// The mask of the named layers; unknown names are left out (with a warning).
LayerMaskBits GetMask(std::initializer_list<std::string_view> names);
inline LayerMaskBits Bit(int layer) {
  return layer >= 0 && layer < kCount ? 1u << layer : 0u;
}
}  // namespace Layers

}  // namespace engine
