#pragma once
// Draws the HUD's minimap in its place on the screen: a dark disc with a ring at half its range,
// the player's view as a wedge pointing up from the centre, and a dot per enemy mark in the kind's
// outline colour (the magic skeleton's larger, as a diamond). What shows is the game's (mini_map.h).
#include <vector>

#include <glm/vec2.hpp>

#include "game/hud/mini_map.h"

struct ImDrawList;

namespace app::client {

// Where a mark `offset` metres from the player lands on a map of `radius` pixels round `centre`
// (window points, y down) showing `range` metres: ahead is up, right is right.
glm::vec2 MiniMapPoint(glm::vec2 centre, float radius, float range, glm::vec2 offset);

// `topLeft` and `size`: the map's rectangle in window points. `blips` is scratch space, kept by the
// caller so that painting allocates nothing once it has grown.
void PaintMiniMap(ImDrawList& list, glm::vec2 topLeft, glm::vec2 size, const game::MiniMap& map,
                  std::vector<game::MiniMapBlip>& blips);

}  // namespace app::client
