#pragma once
// Where something lies as the player sees it: the signed angle on the ground plane between the view's
// forward and the direction to a point (the engine's left-handed frame: +X right, +Y up, +Z forward),
// and the side a caption names for that angle. Heights are ignored: a sound overhead is "ahead".
#include <string_view>

#include <glm/vec3.hpp>

namespace game {

enum class Side { Ahead, Right, Behind, Left };

// Degrees in -180 … 180: 0 straight ahead, positive to the right. A point right above or below the
// viewer, or a view looking straight up or down, reads as 0.
float ViewAngleTo(glm::vec3 viewer, glm::vec3 viewForward, glm::vec3 point);

// Ahead within 45 degrees either way (inclusive), behind from 135 degrees on (inclusive), else
// right or left.
Side SideOf(float viewAngleDegrees);

std::string_view SideName(Side side);  // "ahead", "right", "behind", "left" (logs and tests)

}  // namespace game
