/*
 * Looks up the gradient once at creation, then turns it from a timed routine started at each
 * enabling.
 */
#include "game/widgets/gradient_ani.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace game {

void GradientAni::OnCreate() {
  gradient_ = object().GetComponent<engine::ui::Gradient>();
}

void GradientAni::OnEnable() {
  if (!gradient_) {
    engine::Log::Warningf("GradientAni on '{}': no gradient effect to spin", object().name());
    return;
  }
  StartRoutine("StartAni", StartAni());
}

engine::Routine GradientAni::StartAni() {
  co_await engine::WaitForSeconds(0.01);
  for (;;) {
    // Checked after every wait, because the component may have been disabled or the gradient
    // destroyed meanwhile.
    if (!enabled() || !gradient_) co_return;
    float rotation = gradient_->rotation + 5.f;
    // 175 + 5 reaches 180 and becomes -180, the same direction.
    if (rotation >= 180.f) rotation = -180.f;
    gradient_->rotation = rotation;
    co_await engine::WaitForSeconds(0.01);
  }
}

}  // namespace game
