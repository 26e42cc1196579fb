#pragma once
// What the renderer draws this frame, read from the world without touching OpenGL: one item per
// visible arena block (its shape scaled by its size, posed by its object, its surface material by its
// name) with the parts that give it a silhouette (block_details.h), the bones of each rigged enemy
// (rig_items.h), framed crates, a stand-in primitive for an enemy without a rig (a pale capsule for a
// skeleton, a dark flat box for a spider), and the arena's decorations.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "app/client/surface_materials.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace game {
struct ArenaLayout;
}

namespace app::client {

enum class Primitive { Box, Cylinder, Cone, Capsule, Sphere };
inline constexpr int kPrimitiveCount = 5;

struct DrawItem {
  Primitive primitive = Primitive::Box;
  glm::mat4 model{1.f};              // unit primitive (extents -0.5..0.5 on each axis) to world
  glm::vec3 colour{1.f};             // RGB 0..1
  float glow = 0.f;                  // 0 lit by the scene's lights … 1 shines its own colour (flames)
  Surface surface = Surface::Plain;  // the detail the shader draws on it
  glm::vec4 rim{0.f};                // an outline colour (rgb) at the silhouette, by strength (a) 0 … 1
  // Part of the arena that stays where it is (a wall, a floor, a decoration): the renderer keeps its
  // shadow from frame to frame for as long as these items stay the same.
  bool still = false;

  bool operator==(const DrawItem&) const = default;
};

// Walks the world's active objects. `out` and `scratch` are the caller's and are cleared first; once
// they have grown to the scene's size nothing allocates.
void CollectDrawItems(const engine::World& world, std::vector<DrawItem>& out,
                      std::vector<engine::Object*>& scratch);

// The layout's decorations (skulls, torches, banners, ...), built from a few primitives each by kind
// and appended to `out`. They never move, so the client builds them once per arena. A kind without a
// look of its own is drawn as a small grey block, with one warning per kind.
void AppendPropItems(const game::ArenaLayout& layout, std::vector<DrawItem>& out);

}  // namespace app::client
