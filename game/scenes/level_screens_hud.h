#pragma once
// The arena's HUD, pause, scope, continue, game-over, low-health and tips screens as scene content:
// their panels, texts, buttons and sliders under the canvas, handed to the level controller's fields,
// and the scene wiring of the sliders and the scope panel. The controller owns what they do.
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

class XM_GameUI;

// `canvas` is the arena's canvas, `hud` the HUD panel already set as ui.gameUI.
void BuildHudScreens(engine::World& world, engine::Object& canvas, engine::Object& hud, XM_GameUI& ui);

}  // namespace game
