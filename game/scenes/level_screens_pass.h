#pragma once
// The arena's end-of-level screens as the scene builds them: the pass-level screen (its text, next
// and exit buttons), the win screen (title, message, rate and exit buttons) and the cross-promotion
// icon they share, all hidden until the level controller shows them, and the controller's clips.
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

class XM_GameUI;

// Builds the screens under `canvas` and hands them, their buttons and the clips to `ui`. Call
// before the controller's first frame, which wires the buttons.
void BuildPassScreens(engine::World& world, engine::Object& canvas, XM_GameUI& ui);

}  // namespace game
