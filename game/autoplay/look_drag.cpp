/*
 * Converts a wanted world direction into raw drag pixels by working backwards: angle error, speed
 * limit, look sensitivity, then smoothing. The result is added to the frame's look delta and the
 * player itself is not turned here.
 */
#include "game/autoplay/look_drag.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/transform.h"
#include "framework/input.h"

namespace game {
namespace {

// Degrees in (-180, 180].
float Wrap(float degrees) {
  degrees = std::fmod(degrees, 360.f);
  if (degrees > 180.f) degrees -= 360.f;
  if (degrees <= -180.f) degrees += 360.f;
  return degrees;
}

}  // namespace

void DragLookToward(engine::World& world, const engine::Object& player,
                    const framework::TouchLookControl& look, const framework::MobileInput* mobile,
                    glm::vec3 to, float maxDegreesPerSecond, float dt) {
  if (glm::length(to) < 1e-6f) return;
  to = glm::normalize(to);
  const glm::vec3 forward = player.transform().forward();
  // Yaw runs from +z toward +x. Wrapping takes the short way round: from 170 to -170 degrees the
  // difference is -340, which becomes 20.
  const float yawError =
      Wrap(glm::degrees(std::atan2(to.x, to.z)) - glm::degrees(std::atan2(forward.x, forward.z)));
  // Positive pitch looks down, hence the minus: a direction with y 0.5 wants pitch -30. The clamp
  // keeps rounding from pushing asin out of its domain.
  const float pitchError = -glm::degrees(std::asin(std::clamp(to.y, -1.f, 1.f))) - look.pitch();
  const glm::vec2 sensitivity = look.rotationSensitivity;
  if (std::abs(sensitivity.x) < 1e-6f || std::abs(sensitivity.y) < 1e-6f) return;

  // The 0.95 cap keeps 1 - w at 0.05 or more, since the drag is divided by it below.
  const float w = mobile ? std::clamp(mobile->lookSmoothingWeight, 0.f, 0.95f) : 0.f;
  // This frame's turn (degrees), so that it and the smoothing's tail add up to the error.
  glm::vec2 turn = glm::vec2(yawError, pitchError) * (1.f - w);
  const float most = maxDegreesPerSecond * dt;
  const float length = glm::length(turn);
  // Scales both axes together, so a limited turn still heads straight for the target.
  if (length > most) turn *= most / length;
  // Turn → smoothed drag in pixels (look-up is a positive y drag), then the raw drag that yields it.
  const glm::vec2 smoothed(turn.x / sensitivity.x, -turn.y / sensitivity.y);
  const glm::vec2 previous = mobile ? mobile->SmoothedLook() : glm::vec2(0.f);
  // With w 0.5, a previous value of 4 and 10 wanted, the raw drag is (10 - 2) / 0.5 = 16.
  const glm::vec2 drag = (smoothed - previous * w) / (1.f - w);
  world.Service<framework::InputService>().frame.lookDelta += drag;
}

float DegreesOff(glm::vec3 facing, glm::vec3 eye, glm::vec3 point) {
  const glm::vec3 to = point - eye;
  // A point at the eye has no direction to normalize, so it counts as dead ahead.
  if (glm::length(to) < 1e-6f) return 0.f;
  return glm::degrees(std::acos(std::clamp(glm::dot(facing, glm::normalize(to)), -1.f, 1.f)));
}

}  // namespace game
