/*
 * Turns the pointer's position into an angle on an arc and moves the handle there. Entering the
 * slider starts a per-frame routine and leaving stops it; the press flag decides whether a frame
 * has any effect. Each effective frame passes through Follow, which updates the smoothed angle,
 * and ShowPosition, which derives colour and text from it. OnStart has to measure the radius
 * first.
 */
#include "game/widgets/arc_slider.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/input.h"

namespace game {
namespace {
engine::ui::RectTransform* RectOf(engine::ui::Image& image) {
  return image.object().GetComponent<engine::ui::RectTransform>();
}
}  // namespace

void ArcSlider::OnStart() {
  engine::ui::RectTransform* handle = handleButton ? RectOf(*handleButton) : nullptr;
  if (!handle) {
    engine::Log::Warningf("ArcSlider on '{}': no handle with a rectangle; the slider does not move",
                          object().name());
    return;
  }
  handleButtonLocation = handle->anchoredPosition3D;
  // The handle's starting distance from its anchor point sets the arc's radius, so its placement
  // in the scene matters.
  circleRadius = glm::length(glm::vec2(handleButtonLocation));
  // Turns the distance from the rim into a radius from the centre: 100 with an offset of 10 gives
  // 90. It must run once only, since a second pass would turn it back.
  ignoreInTouchRadiusHandleOffset = circleRadius - ignoreInTouchRadiusHandleOffset;
}

void ArcSlider::OnUpdate() {
  // R on the keyboard (the reload key) puts the handle back.
  if (framework::Input::Current().reloadPressed) ReSet();
}

void ArcSlider::ReSet() {
  if (engine::ui::RectTransform* handle = handleButton ? RectOf(*handleButton) : nullptr)
    handle->anchoredPosition3D = handleButtonLocation;
}

void ArcSlider::OnPointerEnter(const engine::ui::PointerEvent&) {
  StartRoutine("TrackPointer", TrackPointer());
}

void ArcSlider::OnPointerExit(const engine::ui::PointerEvent&) {
  StopRoutine("TrackPointer");
}

engine::Routine ArcSlider::TrackPointer() {
  const bool hasRaycaster = object().GetComponentInParent<engine::ui::Canvas>() != nullptr;
  engine::ui::EventSystem* input = engine::ui::EventSystem::current(object().world());
  // Without a canvas above or an event system the routine ends at once; the next pointer entry
  // tries again.
  if (!hasRaycaster || !input) co_return;
  engine::Ref<engine::ui::EventSystem> inputModule(*input);
  for (;;) {
    auto* own = object().GetComponent<engine::ui::RectTransform>();
    glm::vec2 local{0.f};
    if (isPointerDown && inputModule && own && own->ScreenToLocal(inputModule->pointerPosition(), local))
      Follow({-local.x, local.y});
    co_await engine::NextFrame();
  }
}

void ArcSlider::Follow(glm::vec2 local) {
  // Near the centre a tiny movement swings the angle widely, so such positions are ignored.
  if (std::sqrt(local.x * local.x + local.y * local.y) <= ignoreInTouchRadiusHandleOffset) return;
  engine::ui::RectTransform* handle = handleButton ? RectOf(*handleButton) : nullptr;
  if (!handle) return;
  float angle = glm::degrees(std::atan2(local.y, local.x));
  // atan2 gives -180 to 180; this shifts it to 0 to 360 before the clamp. For example, -90 becomes
  // 270 and then clamps to secondAngle.
  if (angle < 0.f) angle += 360.f;
  if (angle < firstAngle) angle = firstAngle;
  if (angle > secondAngle) angle = secondAngle;
  // Averaging with the previous angle smooths the motion: from 30 towards 90 it passes 60, 75,
  // 82.5.
  tempAngle = (angle + tempAngle) / 2.f;
  const float radians = glm::radians(tempAngle);
  handle->anchoredPosition3D = {-circleRadius * std::cos(radians), circleRadius * std::sin(radians), 0.f};
  ShowPosition();
}

void ArcSlider::ShowPosition() {
  const float span = secondAngle - firstAngle;
  if (span == 0.f) {
    if (!std::exchange(warned_, true))
      engine::Log::Warningf("ArcSlider on '{}': both angles are {}; the position shows 0", object().name(),
                            firstAngle);
  }
  // With the default angles, 90 gives (90 - 30) / 120 = 0.5. Equal angles would divide by zero, so
  // they show 0.
  const float t = span == 0.f ? 0.f : (tempAngle - firstAngle) / span;
  if (engine::Transform* parent = object().transform().parent()) {
    if (auto* image = parent->object().GetComponent<engine::ui::Image>())
      image->color = {0.f, 1.f - t, t, 1.f};  // green at the first angle, blue at the second
  }
  if (auto* text = object().GetComponentInChildren<engine::ui::Text>())
    text->SetText(fmt::format("{:.7g}", t));
}

}  // namespace game
