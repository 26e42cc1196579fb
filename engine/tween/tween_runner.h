#pragma once
// The tween runner: a component on a persistent object that advances every tween of its world in
// game time (Time::deltaTime(), so a time scale of 0 holds them). It owns the tweens; callers keep a
// TweenId. A tween whose target (or linked owner) is destroyed ends quietly, without callbacks; a
// target that is merely inactive keeps being tweened.
//
// Kinds: the alpha of a colour (red, green and blue untouched), a 3-vector through a getter and a
// setter (positions, scales), and an additive rotation of a transform by Euler angles (several on
// one object add up). Each has a duration, a delay, an ease, loops (restart or yoyo), a per-update
// and a completion callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/tween/ease.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace engine::tween {

enum class LoopType {
  Restart,  // every cycle plays from the start again (an additive rotation adds up again)
  Yoyo,     // every other cycle plays backwards
};

struct TweenDef {
  float duration = 1.f;  // seconds of game time per cycle; 0 or less jumps to the end on the first update
  float delay = 0.f;     // seconds of game time before the first cycle starts
  Ease ease = kDefaultEase;
  int loops = 1;  // cycles to play; -1 plays without end
  LoopType loopType = LoopType::Restart;
  // Optional: the tween also ends quietly once this is destroyed (the owner of the callbacks).
  Ref<Handled> link{};
  std::function<void()> onUpdate{};    // after every change of the value
  std::function<void()> onComplete{};  // once, after the last cycle; never for a tween that is killed
};

// Identifies one tween; stays safe to use after the tween ended. IsNull: never set; whether the
// tween still plays is TweenRunner::IsPlaying.
struct TweenId {
  std::uint32_t slot = 0xFFFFFFFFu;
  std::uint64_t serial = 0;
  bool IsNull() const { return serial == 0; }
  explicit operator bool() const { return !IsNull(); }  // set, which is not the same as still playing
};

class TweenRunner final : public Component {
 public:
  // The runner of that world, created on first use on a "TweenRunner" object that survives scene loads.
  static TweenRunner& Of(World& world);
  TweenRunner();
  ~TweenRunner() override;

  using ColorGetter = std::function<glm::vec4()>;
  using ColorSetter = std::function<void(const glm::vec4&)>;
  using Vec3Getter = std::function<glm::vec3()>;
  using Vec3Setter = std::function<void(const glm::vec3&)>;

  // Tweens the alpha of a colour to `endAlpha` (0..1). It starts from the alpha read when the tween
  // begins (after its delay), or from `fromAlpha` when given.
  TweenId Alpha(Ref<Handled> target, ColorGetter get, ColorSetter set, float endAlpha, TweenDef def,
                std::optional<float> fromAlpha = std::nullopt);
  // Tweens a 3-vector to `end`, from the value read when it begins or from `from` when given.
  TweenId Vector3(Ref<Handled> target, Vec3Getter get, Vec3Setter set, const glm::vec3& end, TweenDef def,
                  std::optional<glm::vec3> from = std::nullopt);
  // The object's local scale to `end`.
  TweenId LocalScale(Object& target, const glm::vec3& end, TweenDef def);
  // Rotates the object's local rotation by `eulerDegrees` over the duration, relative and additive.
  TweenId RotateBy(Object& target, const glm::vec3& eulerDegrees, TweenDef def);

  // Ends a tween without its completion callback. Unknown or finished ids are ignored.
  void Kill(TweenId id);
  // Ends every tween on that target (or linked to it).
  int KillTweensOf(const Handled& targetOrLink);
  bool IsPlaying(TweenId id) const;
  int activeCount() const { return active_; }

  // Advances every tween by `deltaTime` seconds of game time. Tweens started during this call (from
  // callbacks) begin with the next one. Called by OnUpdate; tests may call it directly.
  void Advance(float deltaTime);

 protected:
  void OnUpdate() override;

 private:
  enum class Kind { Alpha, Vector3, RotateBy };
  struct Tween;
  TweenId Add(Kind kind, Ref<Handled> target, TweenDef def, Tween*& out);
  void Step(std::uint32_t slot, float deltaTime);
  void Apply(Tween& t, float eased);
  void Free(std::uint32_t slot);

  std::vector<std::unique_ptr<Tween>> tweens_;  // slots, reused; a slot's tween has a stable address
  std::vector<std::uint32_t> freeSlots_;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t pass_ = 0;
  bool advancing_ = false;
  int active_ = 0;
};

}  // namespace engine::tween
