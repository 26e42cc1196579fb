#pragma once
// The surface materials the scene shader knows (stone, sand, grass, wood, metal, bone, foliage,
// water) and how an arena piece or a coloured part is matched to one, by its name first, then its colour.
#include <string_view>

#include <glm/vec3.hpp>

namespace app::client {

// The order is the shader's: each value is the material number its lit pass is compiled for.
enum class Surface { Plain, Stone, Sand, Grass, Wood, Metal, Bone, Foliage, Water };
inline constexpr int kSurfaceCount = 9;

// A piece named for what it is ("hedge-0", "door-2", "grave-sw-7", "river") takes that material;
// anything else is matched by its colour.
Surface SurfaceOf(std::string_view name, glm::vec3 colour);

// Green → grass, light warm → sand, dark warm → wood, the rest stone. Bone and metal go by name only:
// a pale floor is not bone, a dark wall not iron.
Surface SurfaceOfColour(glm::vec3 colour);

}  // namespace app::client
