#pragma once
// The offer screen of an arena scene: its weapon view with three slots, its ammunition view, the
// close button, the seven weapon display models, the tips panel and the HUD's add-ammunition button,
// built under the canvas and handed to the level controller. What the screen does is the controller's.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/level/xm_game_ui.h"

namespace game {

// Builds the offer screen under `canvas` (hidden) and the add-ammunition button under the HUD panel
// `hud` (hidden), and sets the controller's offer references, tips panel and offer sounds.
void BuildOfferScreens(engine::World& world, engine::Object& canvas, engine::Object& hud, XM_GameUI& ui);

}  // namespace game
