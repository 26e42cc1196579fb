#pragma once
// DoTweener: the base of the tween components that scene designers put on interface elements. It
// holds the style, the ease choice, the autoplay switch and the completion event, and plays forward
// by itself at the first frame. Each leg is a tween of the engine's tween runner, linked to the
// component, so it ends quietly when the component or its target goes.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/tween/tween_runner.h"

namespace game {

class DoTweener : public engine::Component {
 public:
  enum class Style { Once = 0, Loop = 1, Repeatedly = 2, PingPong = 3 };
  enum class EaseType { Default = 0, Linear = 1 };
  enum class PlayType { PlayForward = 0, PlayReverse = 1 };  // declared for scene data; nothing reads it
  using DoTweenerComplete = std::function<void()>;

  EaseType myEasyType = EaseType::Default;  // read by HCTweenPosition only
  bool IsStartRun = true;                   // play forward by itself at the first frame
  Style style = Style::Once;
  DoTweenerComplete OnComplete;  // raised when a Once tween of alpha, text alpha or scale ends

  // The virtual operations, declared in slot order: DoAwake, DoStart, PlayForward, PlayReverse,
  // StartValue, EndValue, SetAlpha. All are empty here.
  virtual void DoAwake() {}
  virtual void DoStart() {}
  // Start the style from the start value to the end value (or back). A running tween is not stopped:
  // playing again starts a second one on the same target.
  virtual void PlayForward() {}
  virtual void PlayReverse() {}

  // The editor's reset: copies the target's current value into the start and end fields.
  void Reset() {
    StartValue();
    EndValue();
  }

 protected:
  virtual void StartValue() {}
  virtual void EndValue() {}

 public:
  virtual void SetAlpha(float /*startalpha*/, float /*alpha*/, float /*animTime*/, Style /*style*/) {}

 protected:
  void OnCreate() override;
  void OnStart() override;

  void RaiseOnComplete() {
    if (OnComplete) OnComplete();
  }
  engine::tween::TweenRunner& Tweens() { return engine::tween::TweenRunner::Of(world()); }
  // One leg of d seconds of game time, linked to this component.
  engine::tween::TweenDef Leg(float d, engine::tween::Ease ease = engine::tween::kDefaultEase);

  // The component of type T on this object, cached; looked up again once the cached one is destroyed.
  template <class T>
  T* Cached(engine::Ref<T>& cache) {
    if (T* t = cache.get()) return t;
    T* found = object().GetComponent<T>();
    cache = engine::Ref<T>(found);
    return found;
  }
};

}  // namespace game
