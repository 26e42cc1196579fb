/*
 * Keeps one name per layer index in a fixed table and searches it in index order to turn names
 * into indices and mask bits.
 */
#include "engine/core/layers.h"

#include <array>
#include <string>

#include "engine/core/log.h"

namespace engine::Layers {
namespace {
std::array<std::string, kCount>& Names() {
  static std::array<std::string, kCount> names = [] {
    std::array<std::string, kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

void Define(int layer, std::string_view name) {
  if (layer < 0 || layer >= kCount) {
    Log::Errorf("layer {} ('{}') is outside 0..31; not defined", layer, LogValue(name));
    return;
  }
  Names()[std::size_t(layer)] = std::string(name);
}

int NameToLayer(std::string_view name) {
  const auto& names = Names();
  // An unnamed layer is skipped, so an empty name gives -1, and of two layers with the same name
  // the lower index wins.
  for (int i = 0; i < kCount; ++i)
    if (!names[std::size_t(i)].empty() && names[std::size_t(i)] == name) return i;
  return -1;
}

std::string_view LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  // The view points into the table, so a later Define of this layer can invalidate it.
  return Names()[std::size_t(layer)];
}

LayerMaskBits GetMask(std::initializer_list<std::string_view> names) {
  LayerMaskBits mask = 0;
  for (auto name : names) {
    int layer = NameToLayer(name);
    if (layer < 0) {
      Log::Warningf("layer mask: no layer named '{}'; left out of the mask", LogValue(name));
      continue;
    }
    // With the starting names, "Water" and "UI" give 16 | 32 = 48.
    mask |= Bit(layer);
  }
  return mask;
}

}  // namespace engine::Layers
