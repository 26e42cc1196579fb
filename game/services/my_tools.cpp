/*
 * Provides truncation, a delayed action, two tweened effects and the current time to the other
 * services. The effects are chains of tweens in which the completion of one leg starts the next:
 * BombIcon spreads its copies and FlyToTarget carries each one on, while ShakeObjDoAction grows an
 * object and then settles it. Objects can be destroyed between legs, so the callbacks hold
 * references and look them up again. The only state kept between calls is the replaceable clock.
 */
#include "game/services/my_tools.h"

#include <cmath>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/tween/tween_runner.h"
#include "game/audio/my_sound.h"
#include "game/feedback/delay_to_invoke.h"
#include "game/services/orva.h"

namespace game {
namespace {

using engine::tween::TweenDef;
using engine::tween::TweenRunner;

constexpr float kBombSpreadSeconds = 0.2f;
constexpr float kBombPauseSeconds = 0.3f;
constexpr float kBombFlySeconds = 0.5f;
constexpr float kShakeScale = 1.5f;
constexpr float kShakeGrowSeconds = 0.2f;
constexpr float kShakeSettleSeconds = 0.3f;

TweenDef Leg(float seconds, float delay = 0.f) {
  TweenDef def;
  def.duration = seconds;
  def.delay = delay;
  return def;
}

// The second leg of a burst: to where the target stands now, then the sound and the copy's end.
void FlyToTarget(const engine::Ref<engine::Object>& copy, const engine::Ref<engine::Object>& target,
                 const engine::ClipRef& endSound) {
  engine::Object* icon = copy.get();
  if (!icon) return;
  engine::Object* goal = target.get();
  // The target is looked up only now, after the spread; if it has gone, the copy would have
  // nowhere to fly and would stay on screen.
  if (!goal) {
    icon->world().Destroy(*icon);
    return;
  }
  TweenDef fly = Leg(kBombFlySeconds, kBombPauseSeconds);
  fly.onComplete = [copy, endSound] {
    if (endSound) MySound::Play2DSound(endSound);
    if (engine::Object* arrived = copy.get()) arrived->world().Destroy(*arrived);
  };
  // The destination is read once, here, so a target that moves during the 0.3 s pause or the 0.5 s
  // flight is not followed.
  TweenRunner::Of(icon->world())
      .Vector3(
          copy, [copy] { return copy->transform().position(); },
          [copy](const glm::vec3& p) { copy->transform().SetPosition(p); }, goal->transform().position(),
          std::move(fly));
}

std::function<DateTime()>& DeviceClock() {
  // Created on first use, so it can be called at any point of start-up. It begins empty, which
  // Now() takes to mean the system clock.
  static std::function<DateTime()> clock;
  return clock;
}
}  // namespace

float MyTools::Round(float f) {
  // Only the fraction is scaled, which keeps the product small. For 7.058 the whole part is 7, the
  // fraction times 100 is about 5.8, truncated to 5, and the result is 7.05.
  const float whole = std::trunc(f);
  return whole + std::trunc((f - whole) * 100.f) / 100.f;
}

bool MyTools::CheckForInternetConnection() {
  return Orva::IsInternetConnected();
}

engine::Routine MyTools::DelayToDo(std::function<void()> action, float delaySeconds) {
  return DelayToInvoke::DelayToInvokeDo(std::move(action), delaySeconds);
}

void MyTools::BombIcon(engine::Transform& objParents, const engine::Prefab& fromObj,
                       const engine::Transform& fromPlace, const engine::Transform& toPos, int count,
                       int range, const engine::ClipRef& endSound) {
  engine::World& world = objParents.object().world();
  // The burst outlives this call, so the legs carry a reference to the target instead of the
  // caller's transform.
  const engine::Ref<engine::Object> target(toPos.object());
  for (int i = 0; i < count; ++i) {
    engine::Object& icon =
        world.Instantiate(fromObj, fromPlace.position(), fromPlace.rotation(), &objParents);
    icon.SetActive(true);
    const glm::vec3 offset(float(engine::Random::Range(-range, range)),
                           float(engine::Random::Range(-range, range)), 0.f);
    const engine::Ref<engine::Object> copy(icon);
    TweenDef spread = Leg(kBombSpreadSeconds);
    spread.onComplete = [copy, target, endSound] { FlyToTarget(copy, target, endSound); };
    // The spread runs in the local space of `objParents`, so the offset is in that parent's units.
    // The flight uses world positions, since the target may sit under another parent.
    TweenRunner::Of(world).Vector3(
        copy, [copy] { return copy->transform().localPosition(); },
        [copy](const glm::vec3& p) { copy->transform().SetLocalPosition(p); },
        icon.transform().localPosition() + offset, std::move(spread));
  }
}

void MyTools::ShakeObjDoAction(engine::Object& shakeObj, std::function<void()> action) {
  const engine::Ref<engine::Object> target(shakeObj);
  TweenDef grow = Leg(kShakeGrowSeconds);
  grow.onComplete = [target, action = std::move(action)] {
    engine::Object* shaken = target.get();
    if (!shaken) return;
    // The end scale is 1 whatever scale the object had before the shake.
    TweenDef settle = Leg(kShakeSettleSeconds);
    settle.onComplete = action;
    TweenRunner::Of(shaken->world()).LocalScale(*shaken, glm::vec3(1.f), std::move(settle));
  };
  TweenRunner::Of(shakeObj.world()).LocalScale(shakeObj, glm::vec3(kShakeScale), std::move(grow));
}

DateTime MyTools::Now() {
  if (const auto& clock = DeviceClock()) return clock();
  return std::chrono::floor<TimeSpan>(std::chrono::system_clock::now());
}

void MyTools::SetDeviceClock(std::function<DateTime()> clock) {
  DeviceClock() = std::move(clock);
}

}  // namespace game
