#pragma once
// The look drag an automated player feeds the Input service: the pixels that turn the player's yaw
// and the camera pivot's pitch toward a direction, never faster than a person turns.
#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "framework/look.h"

namespace game {

// Adds to this frame's look delta the drag that turns `player` (yawed by `look`, pitched through its
// pivot) toward the world direction `to`, at most `maxDegreesPerSecond` over `dt`. The drag goes
// through the mobile input's smoothing (`mobile` may be null), which keeps delivering part of earlier
// drags; the drag asked for now is what makes this frame's smoothed drag plus its tail come to the
// remaining turn.
void DragLookToward(engine::World& world, const engine::Object& player,
                    const framework::TouchLookControl& look, const framework::MobileInput* mobile,
                    glm::vec3 to, float maxDegreesPerSecond, float dt);

// Degrees between the direction the camera looks along and the direction from `eye` to `point`.
float DegreesOff(glm::vec3 facing, glm::vec3 eye, glm::vec3 point);

}  // namespace game
