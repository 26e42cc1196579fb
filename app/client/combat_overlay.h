#pragma once
// The combat overlay drawn with Dear ImGui over the 3D view: the crosshair whose gap opens with the
// spread, the hit marker (a white cross for a hit; while the headshot aid is on, a headshot's larger
// yellow cross in a ring), and the HUD
// boxes (loaded / spare rounds with the reload state, and health) on dark backings. Everything is
// sized by the window's height so it reads the same from 640 x 360 to 2560 x 1440.
#include <glm/vec2.hpp>

#include "app/client/gun_view.h"

namespace app::client {

// The size factor for a window `windowHeight` points high: 1 at 720, never under 0.7 (so the
// smallest window's captions stay legible) nor over 3.
float OverlayScale(float windowHeight);

enum class HitMarkerShape { None, Cross, HeadshotRing };
// The marker the HUD's last hit shows: none once it has faded, a headshot's own only while its aid is on.
HitMarkerShape HitMarkerOf(const CombatHud& hud);

// Between ImGui::NewFrame and ImGui::Render, before the interface is painted (it goes on the
// background draw list, under the interface's panels). The crosshair and marker only while `aiming` (the
// pointer is held for looking); the HUD boxes whenever the player is armed and no level HUD shows them.
void PaintCombatOverlay(const CombatHud& hud, glm::vec2 windowSize, bool aiming);

}  // namespace app::client
