/*
 * Turns look drag into yaw on the object and pitch on a pivot, and answers whether touch areas
 * allow an action. Smoothing runs in the update and rotation in the late update, so the rotation
 * uses this frame's smoothed drag.
 */
#include "framework/look.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "framework/input.h"

namespace framework {

void TouchArea::OnCreate() {
  world().Service<TouchAreas>().areas.emplace_back(*this);
}

bool TouchArea::Allows(Kind kind) {
  engine::World* world = engine::World::CurrentOrNull();
  TouchAreas* registry = world ? world->FindService<TouchAreas>() : nullptr;
  if (!registry) return true;
  auto& areas = registry->areas;
  // Destroyed areas are dropped first, because the loop below dereferences every entry.
  std::erase_if(areas, [](const engine::Ref<TouchArea>& a) { return !a; });
  for (const auto& ref : areas)
    if (ref->kind == kind && !ref->enabled()) return false;
  return true;
}

void MobileInput::OnUpdate() {
  // At weight 0.5, a single drag of 10 gives 5, then 2.5 on the next frame.
  float w = std::clamp(lookSmoothingWeight, 0.f, 0.95f);
  smoothed_ = smoothed_ * w + Input::Current().lookDelta * (1.f - w);
}

void TouchLookControl::OnLateUpdate() {
  if (!TouchArea::Allows(TouchArea::Kind::Shoot) && !TouchArea::Allows(TouchArea::Kind::Move)) return;
  glm::vec2 drag = input ? input->SmoothedLook() : Input::Current().lookDelta;
  float yaw = drag.x * rotationSensitivity.x;
  pitch_ = std::clamp(pitch_ - drag.y * rotationSensitivity.y, minPitch, maxPitch);
  transform().Rotate({0.f, yaw, 0.f});
  if (engine::Object* pivot = cameraPivot.get()) pivot->transform().SetLocalEulerAngles({pitch_, 0.f, 0.f});
}

}  // namespace framework
