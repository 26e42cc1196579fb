/*
 * Advances a stored yaw by frame time, wrapped at 360 to keep its precision, and writes all three
 * angles.
 */
#include "game/widgets/rotate.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace game {

void Rotate::OnStart() {
  angle = transform().localEulerAngles();
}

void Rotate::OnUpdate() {
  angle.y = std::fmod(angle.y + kDegreesPerSecond * engine::Time::deltaTime(), 360.f);
  transform().SetLocalEulerAngles(angle);
}

}  // namespace game
