#pragma once
// The stable hash of an animator parameter or state name: 32-bit FNV-1a of the name's UTF-8 bytes,
// the same on every run and build, so game code may compute identifiers once and keep them.
#include <cstdint>
#include <string_view>

namespace engine::anim {

// The FNV-1a bits reinterpreted as a signed int, the type game code keeps identifiers in.
constexpr int StringToHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

}  // namespace engine::anim
