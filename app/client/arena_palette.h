#pragma once
// The scene's lights from an arena's authored colours: a sun as bright as its sky, and floors under
// which a night arena stays readable (moonlight and ambient never fall below what shows its shapes).
#include "app/client/scene_renderer.h"

namespace game {
struct ArenaColours;
}

namespace app::client {

// The least a mid-grey floor may show lit by the ambient and the sun together (luminance 0..1).
inline constexpr float kLeastLitGrey = 0.34f;

SceneLook LookOfArena(const game::ArenaColours& colours);

// What a mid-grey surface facing up shows under `look`, ambient and sun together (luminance).
float LitGreyOf(const SceneLook& look);

}  // namespace app::client
