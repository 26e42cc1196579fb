#pragma once
// The arena's combat pieces that are not the player's own: the impact table the player's bullets
// carry, the surface manager that spawns its effects from the pool, and the relay that lets enemy
// shots reach the player's health. Templates of bullets and effects are in game_resources.cpp.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "framework/surface_manager.h"

namespace game {

// Surface kinds of the game's targets (a SurfaceType on their parts) and their impact templates.
namespace Surfaces {
inline constexpr std::string_view Bone = "Bone";
inline constexpr std::string_view Carapace = "Carapace";
inline constexpr std::string_view Wood = "Wood";
}  // namespace Surfaces

// The impact event of every player bullet; lives for the process.
const framework::ImpactEvent& PlayerBulletImpact();

// Adds the surface manager to an arena and relays the player's hits to its damage handler.
void BuildCombat(engine::World& world, engine::Object& player);

}  // namespace game
