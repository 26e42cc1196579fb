#pragma once
// The animator component: one copy's parameter values and place in its template's shared controller
// (controller.h). It advances the state machine in game time, fires clip events as named messages
// and exposes the pose for the renderer and the rigs. Not here: drawing, bones, collider sync.
//
// Time. The animator advances in its late callback (OnLateUpdate) by Time::deltaTime(): after the
// frame's every-frame callbacks and resumed routines, so a parameter they set is seen in the same
// frame, and before the physics step, so colliders on animated parts can follow this frame's pose.
// A time scale of 0 freezes it entirely (no time, no transitions, no events); a disabled animator,
// or one on an inactive object, does not advance.
//
// One step, in this order: enter the default state if the animator has no state yet (firing the
// state's events at time 0; it then advances in this same step); advance the current state (firing
// its events) and, during a blend, the previous one (silently); take at most one transition,
// any-state transitions first, then the current state's, each list in definition order. A state
// entered by a transition fires its events at time 0 at once, and its time runs from the next step.
//
// Clip events. Each event is a named message (engine/core/message.h) with its argument. It goes to
// the nearest object, starting with the animator's own and walking up through its ancestors, that
// has a component answering the operation; every answering component of that object receives it,
// in component order, and objects further up do not. So an animator on a child model reaches the
// operations of the enemy or weapon object above it, and an enemy parented under a cover point never
// calls its cover point. With no receiver anywhere up the tree, the event is skipped with one warning
// per event and controller.
//
// Each event fires once per pass through its clip, in time order: a frame that steps over several
// events fires each; a looping clip that wraps fires the events after the old time to the end, then
// those from the start to the new time; an event on the loop point (time 0 or the clip's length)
// fires once per loop, and one at time 0 also fires on entering the state. A non-looping clip fires
// each event at most once per entry of its state. A frame so long that it covers a whole loop or more
// fires every event of the clip once, not once per loop covered: a stall must not burst a volley of
// shots or sounds in one instant. The state being left during a blend fires no more events: what
// interrupted it (a hit, a death) must not be followed by its attack or its footstep.
//
// Blends. A transition with a blend keeps the previous state playing for `blendSeconds` of game
// time while the new state's weight rises from 0 to 1. A transition taken during a blend blends (or
// cuts) from the current state; the older blend is dropped.
//
// Disabling the animator (or its object) returns it to its default state with the parameters'
// defaults, as a pooled copy must start afresh; it enters the default state again in its next step.
//
// Parameters are addressed by name or by StringToHash(name). Setting or reading one the controller
// does not declare, or with the wrong kind, is ignored (reads return false or 0), with one warning
// per name per controller. A trigger stays set until a transition that tests it is taken (which
// consumes it, exactly once) or until ResetTrigger.
//
// An animator made without a controller (a content file that failed to load) warns once when it
// is created and then does nothing: no state, every parameter undeclared, without further lines.
//
// Allocation: none per step once constructed (events point into the controller's strings), apart
// from the once-only warning lines.
#include <memory>
#include <string_view>

#include "engine/anim/controller.h"
#include "engine/anim/hash.h"
#include "engine/anim/pose.h"
#include "engine/core/component.h"

namespace engine::anim {

class Animator final : public Component {
 public:
  explicit Animator(std::shared_ptr<const AnimatorController> controller);

  static int StringToHash(std::string_view name) { return anim::StringToHash(name); }

  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
  void SetBool(int hash, bool value) { SetBool(hash, value, {}); }
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
  void SetFloat(int hash, float value) { SetFloat(hash, value, {}); }
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
  void SetInteger(int hash, int value) { SetInteger(hash, value, {}); }
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
  void SetTrigger(int hash) { SetTrigger(hash, {}); }
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name), name); }
  void ResetTrigger(int hash) { ResetTrigger(hash, {}); }

  // GetBool also reads whether a trigger is set.
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }
  bool GetBool(int hash) const { return GetBool(hash, {}); }
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
  float GetFloat(int hash) const { return GetFloat(hash, {}); }
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
  int GetInteger(int hash) const { return GetInteger(hash, {}); }
  bool HasParameter(int hash) const;

  // What the renderer and the rigs draw. Empty state names before the first step.
  AnimPose pose() const;
  bool IsInState(int stateHash) const;

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;
  void OnDisable() override;

 private:
  // The time of one state's clip in this animator.
  struct Playhead {
    int state = -1;        // index into the controller's states, -1 for none
    float time = 0;        // seconds into the current pass, 0 … length
    int loops = 0;         // passes completed (looping clips)
    bool wrapped = false;  // the last advance crossed the end of a pass
    float Normalized(const State& s) const { return float(loops) + time / s.length; }
  };

  void SetBool(int hash, bool value, std::string_view name);
  void SetFloat(int hash, float value, std::string_view name);
  void SetInteger(int hash, int value, std::string_view name);
  void SetTrigger(int hash, std::string_view name);
  void ResetTrigger(int hash, std::string_view name);
  bool GetBool(int hash, std::string_view name) const;
  float GetFloat(int hash, std::string_view name) const;
  int GetInteger(int hash, std::string_view name) const;
  // The parameter's index, or -1 (with the warn-once line) when undeclared or of another kind.
  // `orTrigger` also accepts a trigger where a bool is asked for (reading whether it is set).
  int Index(int hash, std::string_view name, ParamKind want, std::string_view call,
            bool orTrigger = false) const;

  // Advances by `deltaTime` seconds of game time (the late callback passes Time::deltaTime()).
  void Step(float deltaTime);
  void StepOnce(float deltaTime);
  void Reset();
  // Whether this animator is still the one the step began with: a clip event may have disabled it.
  bool Intact() const { return epoch_ == stepEpoch_ && isActiveAndEnabled(); }
  // Each returns false when a clip event changed this animator under it (disabled it, for one),
  // which ends the step.
  bool Enter(int state, float blendSeconds);
  bool Advance(Playhead& head, float deltaTime, bool fireEvents);
  bool FireRange(const State& state, float after, float upTo);
  bool Fire(const ClipEvent& event, const State& state);
  bool TakeTransition();
  bool Holds(const Transition& t, const Playhead& from) const;
  bool Holds(const Condition& c) const;
  void Consume(const Transition& t);

  std::shared_ptr<const AnimatorController> controller_;
  std::unique_ptr<ParamValue[]> values_;  // one per controller parameter
  Playhead current_;
  Playhead previous_;  // state -1 when not blending
  float blendSeconds_ = 0;
  float blendElapsed_ = 0;
  unsigned epoch_ = 0;      // bumped by Reset: a step that sees it change stops
  unsigned stepEpoch_ = 0;  // epoch_ when the running step began
};

}  // namespace engine::anim
