#include "game/feedback/tween_rotation.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

using engine::tween::TweenRunner;

void TweenRotation::OnEnable() {
  PlayFromStart();
}

void TweenRotation::OnDisable() {
  Stop();
}

void TweenRotation::PlayFromStart() {
  Stop();
  transform().SetLocalEulerAngles(from);
  engine::tween::TweenDef cycle;
  cycle.duration = duration;
  cycle.ease = engine::tween::Ease::Linear;
  cycle.link = engine::Ref<engine::Handled>(*this);
  if (loop) {
    // Each cycle starts from the start angles again, so a turn that is not a whole one repeats too.
    engine::Ref<TweenRotation> self(*this);
    cycle.onComplete = [self] {
      if (TweenRotation* spin = self.get()) spin->PlayFromStart();
    };
  }
  TweenRunner& runner = TweenRunner::Of(world());
  runner_ = runner;
  tween_ = runner.RotateBy(object(), to - from, std::move(cycle));
}

bool TweenRotation::playing() const {
  const TweenRunner* runner = runner_.get();
  return runner && runner->IsPlaying(tween_);
}

void TweenRotation::Stop() {
  // The runner it played on, if still there: a world being torn down makes no new one.
  if (TweenRunner* runner = runner_.get()) runner->Kill(tween_);
  tween_ = {};
}

}  // namespace game
