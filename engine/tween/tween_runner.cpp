#include "engine/tween/tween_runner.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine::tween {

namespace {
// Accumulated frame times land a hair short of or past a cycle's end; this much counts as there.
constexpr double kEndTolerance = 1e-6;  // seconds
constexpr const char* kRunnerObjectName = "TweenRunner";
}  // namespace

struct TweenRunner::Tween {
  Kind kind = Kind::Alpha;
  bool live = false;
  bool started = false;  // the delay is over and the start value is known
  bool hasFrom = false;
  bool backwards = false;  // in a yoyo cycle that plays back
  bool linked = false;     // a link was given: the tween also ends with it
  std::uint64_t serial = 0;
  std::uint64_t bornPass = 0;  // the Advance pass that created it (0: outside one)
  Ref<Handled> target;
  TweenDef def;
  double elapsed = 0;  // seconds into the current cycle
  float delayLeft = 0;
  int cyclesDone = 0;
  glm::vec4 from{0.f};  // alpha in x, or the 3-vector
  glm::vec4 to{0.f};
  float appliedFraction = 0;  // additive rotation: how much of the angles is already applied
  ColorGetter getColor;
  ColorSetter setColor;
  Vec3Getter getVec;
  Vec3Setter setVec;
};

TweenRunner::TweenRunner() = default;
TweenRunner::~TweenRunner() = default;

namespace {
// The world's service that knows its runner. The runner itself stays a component on its own object,
// so that it advances among the every-frame callbacks, in the place it was enabled.
struct RunnerOfWorld {
  explicit RunnerOfWorld(World&) {}
  Ref<TweenRunner> runner;
};
}  // namespace

TweenRunner& TweenRunner::Of(World& world) {
  RunnerOfWorld& slot = world.Service<RunnerOfWorld>();
  if (TweenRunner* r = slot.runner.get()) return *r;
  if (Object* existing = world.Find(kRunnerObjectName))
    if (auto* r = existing->GetComponent<TweenRunner>()) {
      slot.runner = Ref<TweenRunner>(*r);
      return *r;
    }
  Object& holder = world.CreateObject(kRunnerObjectName);
  world.DontDestroyOnLoad(holder);
  auto& runner = holder.AddComponent<TweenRunner>();
  slot.runner = Ref<TweenRunner>(runner);
  return runner;
}

TweenId TweenRunner::Add(Kind kind, Ref<Handled> target, TweenDef def, Tween*& out) {
  std::uint32_t slot;
  if (freeSlots_.empty()) {
    slot = std::uint32_t(tweens_.size());
    tweens_.push_back(std::make_unique<Tween>());
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  if (def.duration <= 0.f && def.loops < 0) {
    Log::Warningf("tween: a tween of no duration cannot loop without end; it plays once");
    def.loops = 1;
  }
  if (def.loops == 0) def.loops = 1;
  Tween& t = *tweens_[slot];
  t = Tween{};
  t.kind = kind;
  t.live = true;
  t.serial = nextSerial_++;
  t.bornPass = advancing_ ? pass_ : 0;
  t.target = target;
  t.linked = def.link.IsValid();
  t.delayLeft = def.delay > 0.f ? def.delay : 0.f;
  t.def = std::move(def);
  ++active_;
  out = &t;
  return TweenId{slot, t.serial};
}

TweenId TweenRunner::Alpha(Ref<Handled> target, ColorGetter get, ColorSetter set, float endAlpha,
                           TweenDef def, std::optional<float> fromAlpha) {
  Tween* t = nullptr;
  TweenId id = Add(Kind::Alpha, target, std::move(def), t);
  t->getColor = std::move(get);
  t->setColor = std::move(set);
  t->to.x = endAlpha;
  t->hasFrom = fromAlpha.has_value();
  t->from.x = fromAlpha.value_or(0.f);
  return id;
}

TweenId TweenRunner::Vector3(Ref<Handled> target, Vec3Getter get, Vec3Setter set, const glm::vec3& end,
                             TweenDef def, std::optional<glm::vec3> from) {
  Tween* t = nullptr;
  TweenId id = Add(Kind::Vector3, target, std::move(def), t);
  t->getVec = std::move(get);
  t->setVec = std::move(set);
  t->to = glm::vec4(end, 0.f);
  t->hasFrom = from.has_value();
  t->from = glm::vec4(from.value_or(glm::vec3(0.f)), 0.f);
  return id;
}

TweenId TweenRunner::LocalScale(Object& target, const glm::vec3& end, TweenDef def) {
  Ref<Object> ref(target);
  return Vector3(
      Ref<Handled>(target), [ref] { return ref->transform().localScale(); },
      [ref](const glm::vec3& s) { ref->transform().SetLocalScale(s); }, end, std::move(def));
}

TweenId TweenRunner::RotateBy(Object& target, const glm::vec3& eulerDegrees, TweenDef def) {
  Tween* t = nullptr;
  TweenId id = Add(Kind::RotateBy, Ref<Handled>(target), std::move(def), t);
  t->to = glm::vec4(eulerDegrees, 0.f);
  t->started = true;  // relative: nothing to read at the start
  return id;
}

void TweenRunner::Kill(TweenId id) {
  if (!IsPlaying(id)) return;
  Free(id.slot);
}

int TweenRunner::KillTweensOf(const Handled& targetOrLink) {
  int killed = 0;
  for (std::uint32_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = *tweens_[i];
    if (!t.live) continue;
    if (t.target.get() == &targetOrLink || t.def.link.get() == &targetOrLink) {
      Free(i);
      ++killed;
    }
  }
  return killed;
}

bool TweenRunner::IsPlaying(TweenId id) const {
  if (id.slot >= tweens_.size()) return false;
  const Tween& t = *tweens_[id.slot];
  return t.live && t.serial == id.serial;
}

void TweenRunner::Free(std::uint32_t slot) {
  Tween& t = *tweens_[slot];
  t.live = false;
  // Release the captures now, so nothing a callback holds outlives the tween.
  t.def.onUpdate = nullptr;
  t.def.onComplete = nullptr;
  t.getColor = nullptr;
  t.setColor = nullptr;
  t.getVec = nullptr;
  t.setVec = nullptr;
  freeSlots_.push_back(slot);
  --active_;
}

void TweenRunner::OnUpdate() {
  Advance(Time::deltaTime());
}

void TweenRunner::Advance(float deltaTime) {
  ++pass_;
  bool outer = !advancing_;
  advancing_ = true;
  // By index: callbacks may start tweens (growing the slot list) or kill them.
  for (std::uint32_t i = 0; i < tweens_.size(); ++i) {
    const Tween& t = *tweens_[i];
    if (t.live && t.bornPass != pass_) Step(i, deltaTime);
  }
  if (outer) advancing_ = false;
}

void TweenRunner::Apply(Tween& t, float eased) {
  switch (t.kind) {
    case Kind::Alpha: {
      glm::vec4 c = t.getColor();
      c.a = t.from.x + (t.to.x - t.from.x) * eased;
      t.setColor(c);
      return;
    }
    case Kind::Vector3:
      t.setVec(glm::vec3(t.from + (t.to - t.from) * eased));
      return;
    case Kind::RotateBy: {
      auto* object = static_cast<Object*>(t.target.get());
      if (!object) return;  // checked before every step; kept so no path can reach a null object
      float delta = eased - t.appliedFraction;
      t.appliedFraction = eased;
      Transform& tr = object->transform();
      tr.SetLocalRotation(tr.localRotation() * EulerToQuat(glm::vec3(t.to) * delta));
      return;
    }
  }
}

void TweenRunner::Step(std::uint32_t slot, float deltaTime) {
  Tween* t = tweens_[slot].get();
  std::uint64_t serial = t->serial;
  auto stillMine = [&] { return t->live && t->serial == serial; };
  if (!t->target.IsValid() || (t->linked && !t->def.link.IsValid())) {
    Free(slot);  // the target went away: end quietly
    return;
  }
  double dt = deltaTime;
  if (t->delayLeft > 0.f) {
    t->delayLeft -= deltaTime;
    if (t->delayLeft > 0.f) return;
    dt = -double(t->delayLeft);
    t->delayLeft = 0.f;
  }
  if (!t->started) {
    t->started = true;
    if (!t->hasFrom) {
      if (t->kind == Kind::Alpha) t->from.x = t->getColor().a;
      if (t->kind == Kind::Vector3) t->from = glm::vec4(t->getVec(), 0.f);
    }
  }
  t->elapsed += dt;
  double duration = t->def.duration > 0.f ? double(t->def.duration) : 0.0;
  while (t->elapsed + kEndTolerance >= duration) {
    // A cycle ends here.
    Apply(*t, t->backwards ? 0.f : 1.f);
    ++t->cyclesDone;
    bool last = t->def.loops >= 0 && t->cyclesDone >= t->def.loops;
    if (last) {
      std::function<void()> onUpdate = std::move(t->def.onUpdate);
      std::function<void()> onComplete = std::move(t->def.onComplete);
      Free(slot);  // first, so the callbacks may start a tween in this very slot
      if (onUpdate) onUpdate();
      if (onComplete) onComplete();
      return;
    }
    t->elapsed = duration > 0 ? t->elapsed - duration : 0;
    if (t->def.loopType == LoopType::Yoyo) {
      t->backwards = !t->backwards;
    } else {
      t->appliedFraction = 0.f;  // an additive rotation adds up again
    }
    if (t->def.onUpdate) t->def.onUpdate();
    if (!stillMine()) return;
  }
  float progress = duration > 0 ? float(t->elapsed / duration) : 1.f;
  float eased = Evaluate(t->def.ease, t->backwards ? 1.f - progress : progress);
  Apply(*t, eased);
  if (t->def.onUpdate) t->def.onUpdate();
}

}  // namespace engine::tween
