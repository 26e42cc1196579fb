/*
 * Plays a shared controller's state machine for one object. Parameter calls read or write this
 * animator's own value slots; the late update then runs a step, which moves the playheads and
 * tests transitions against those slots. Events met on the way go out as messages, and a receiver
 * may call back in or disable the animator. The functions that can fire an event therefore return
 * false once the animator has been reset or is no longer active, and their callers stop at once.
 */
#include "engine/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine::anim {

namespace {

std::string ParamLabel(int hash, std::string_view name) {
  if (!name.empty()) return fmt::format("parameter \"{}\"", name);
  return fmt::format("parameter hash {:#010x}", static_cast<std::uint32_t>(hash));
}

bool Answers(const Object& object, Name operation) {
  for (int i = 0; i < object.componentCount(); ++i)
    if (object.componentAt(i).Messages().Find(operation)) return true;
  return false;
}

// Doubles hold an int exactly, so an int parameter can be tested against a fraction: 3 is greater
// than 2.5. TriggerSet has nothing to compare and yields false.
bool Compare(ConditionTest test, double value, double against) {
  switch (test) {
    case ConditionTest::Equals:
      return value == against;
    case ConditionTest::Greater:
      return value > against;
    case ConditionTest::Less:
      return value < against;
    case ConditionTest::TriggerSet:
      break;
  }
  return false;
}

// Passes completed, saturating: a looping idle may run for as long as the game does.
int AddPasses(int loops, float passes) {
  // Checked in double, because the int sum, or the cast of a huge float, could overflow. With
  // loops 5 below the maximum and 10 passes to add, room is 5 and the result is the maximum.
  const double room = double(std::numeric_limits<int>::max()) - double(loops);
  return double(passes) >= room ? std::numeric_limits<int>::max() : loops + static_cast<int>(passes);
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  // Slot i belongs to parameter i of the controller, so an index from FindParam serves both
  // arrays.
  if (controller_) values_ = std::make_unique<ParamValue[]>(controller_->parameters().size());
  Reset();
}

void Animator::OnCreate() {
  if (!controller_) Log::Warningf("animator on '{}': no controller; it will not animate", object().name());
}

void Animator::OnLateUpdate() {
  Step(Time::deltaTime());
}

void Animator::OnDisable() {
  Reset();
}

void Animator::Reset() {
  // A step still on the stack compares this with stepEpoch_. The active check alone would miss a
  // receiver that disables the animator and enables it again within the same message.
  ++epoch_;
  current_ = {};
  previous_ = {};
  blendSeconds_ = 0;
  blendElapsed_ = 0;
  if (!controller_) return;
  const auto& params = controller_->parameters();
  for (std::size_t i = 0; i < params.size(); ++i) values_[i] = params[i].initial;
}

// --- Parameters ------------------------------------------------------------------------------------

int Animator::Index(int hash, std::string_view name, ParamKind want, std::string_view call,
                    bool orTrigger) const {
  if (!controller_) return -1;
  const int index = controller_->FindParam(hash);
  const ParamKind kind = index >= 0 ? controller_->parameters()[std::size_t(index)].kind : want;
  if (index >= 0 && (kind == want || (orTrigger && kind == ParamKind::Trigger))) return index;
  if (!controller_->FirstWarningFor(hash)) return -1;
  const std::string problem =
      index < 0 ? std::string("is not declared")
                : fmt::format("is a {}, not a {}", ParamKindName(kind), ParamKindName(want));
  Log::Warningf("animator on '{}' (controller '{}'): {} of {}: it {}; ignored (said once per name)",
                object().name(), controller_->name(), call, ParamLabel(hash, name), problem);
  return -1;
}

// Index returns -1 for a parameter that cannot be written, and the slots are then left alone. A
// stored value changes no state until a transition tests it in a step.
void Animator::SetBool(int hash, bool value, std::string_view name) {
  if (const int i = Index(hash, name, ParamKind::Bool, "SetBool"); i >= 0)
    values_[std::size_t(i)].flag = value;
}

void Animator::SetFloat(int hash, float value, std::string_view name) {
  if (const int i = Index(hash, name, ParamKind::Float, "SetFloat"); i >= 0)
    values_[std::size_t(i)].number = value;
}

void Animator::SetInteger(int hash, int value, std::string_view name) {
  if (const int i = Index(hash, name, ParamKind::Int, "SetInteger"); i >= 0)
    values_[std::size_t(i)].integer = value;
}

void Animator::SetTrigger(int hash, std::string_view name) {
  if (const int i = Index(hash, name, ParamKind::Trigger, "SetTrigger"); i >= 0)
    values_[std::size_t(i)].flag = true;
}

void Animator::ResetTrigger(int hash, std::string_view name) {
  if (const int i = Index(hash, name, ParamKind::Trigger, "ResetTrigger"); i >= 0)
    values_[std::size_t(i)].flag = false;
}

bool Animator::GetBool(int hash, std::string_view name) const {
  // Triggers share the flag member with bools, so one can be read as a bool. SetBool does not pass
  // orTrigger, so writing a trigger that way is refused.
  const int i = Index(hash, name, ParamKind::Bool, "GetBool", true);
  return i >= 0 && values_[std::size_t(i)].flag;
}

float Animator::GetFloat(int hash, std::string_view name) const {
  const int i = Index(hash, name, ParamKind::Float, "GetFloat");
  return i >= 0 ? values_[std::size_t(i)].number : 0.f;
}

int Animator::GetInteger(int hash, std::string_view name) const {
  const int i = Index(hash, name, ParamKind::Int, "GetInteger");
  return i >= 0 ? values_[std::size_t(i)].integer : 0;
}

bool Animator::HasParameter(int hash) const {
  return controller_ && controller_->FindParam(hash) >= 0;
}

// --- Pose ------------------------------------------------------------------------------------------

AnimPose Animator::pose() const {
  AnimPose pose;
  if (!controller_ || current_.state < 0) return pose;
  const State& state = controller_->states()[std::size_t(current_.state)];
  pose.state = state.name;
  pose.stateHash = state.hash;
  pose.normalizedTime = current_.Normalized(state);
  if (previous_.state < 0) return pose;
  const State& left = controller_->states()[std::size_t(previous_.state)];
  pose.previousState = left.name;
  pose.previousStateHash = left.hash;
  pose.previousNormalizedTime = previous_.Normalized(left);
  // The division needs blendSeconds_ above 0, which holds while previous_ has a state: Enter keeps
  // a previous state only for a positive blend. At 0.1 s into a 0.4 s blend the weight is 0.25.
  pose.blendWeight = std::min(1.f, blendElapsed_ / blendSeconds_);
  return pose;
}

bool Animator::IsInState(int stateHash) const {
  return controller_ && current_.state >= 0 &&
         controller_->states()[std::size_t(current_.state)].hash == stateHash;
}

// --- Stepping --------------------------------------------------------------------------------------

void Animator::Step(float deltaTime) {
  if (!controller_ || !(deltaTime > 0) || !std::isfinite(deltaTime)) return;
  stepEpoch_ = epoch_;
  StepOnce(deltaTime);
}

void Animator::StepOnce(float deltaTime) {
  if (current_.state < 0 && !Enter(controller_->defaultState(), 0)) return;
  if (previous_.state >= 0) {
    Advance(previous_, deltaTime, false);
    blendElapsed_ += deltaTime;
    if (blendElapsed_ >= blendSeconds_) previous_ = {};
  }
  // A false result can mean that Reset has set current_.state to -1, which TakeTransition would
  // use as an index.
  if (!Advance(current_, deltaTime, true)) return;
  TakeTransition();
}

bool Animator::Enter(int state, float blendSeconds) {
  if (blendSeconds > 0 && current_.state >= 0) {
    previous_ = current_;
    blendSeconds_ = blendSeconds;
    blendElapsed_ = 0;
  } else {
    previous_ = {};
  }
  // Set before the entry events go out, so a receiver that reads the pose already sees the new
  // state. The event list lives in the controller, which Reset does not touch.
  current_ = Playhead{state, 0, 0, false};
  const State& entered = controller_->states()[std::size_t(state)];
  for (const ClipEvent& event : entered.entryEvents)
    if (!Fire(event, entered)) return false;
  return true;
}

bool Animator::Advance(Playhead& head, float deltaTime, bool fireEvents) {
  const State& state = controller_->states()[std::size_t(head.state)];
  const float length = state.length;
  const float step = deltaTime * state.speed;
  const float from = head.time;
  // Cleared ahead of the early return, so a state at speed 0 does not go on reporting an old wrap
  // to Holds.
  head.wrapped = false;
  if (!(step > 0)) return true;
  if (!state.loop) {
    head.time = std::min(from + step, length);
    // Once the clip has ended, from and head.time both equal the length, so the range is empty and
    // its last events do not fire again.
    return !fireEvents || FireRange(state, from, head.time);
  }
  if (step >= length) {
    // A whole pass or more in one step: every event once, those after the old time first.
    const float total = from + step;
    // With length 1, from 0.25 and step 2.5 the total is 2.75: two more passes, and the time
    // becomes 0.75. Events in (0.25, 1] fire, then those in (0, 0.25].
    head.loops = AddPasses(head.loops, std::floor(total / length));
    head.time = std::fmod(total, length);
    head.wrapped = true;
    return !fireEvents || (FireRange(state, from, length) && FireRange(state, 0, from));
  }
  if (from + step < length) {
    head.time = from + step;
    return !fireEvents || FireRange(state, from, head.time);
  }
  // With length 1, from 0.75 and step 0.5 the time becomes 0.25. When head is current_, a receiver
  // can cause it to be reset; the && below then stops before head.time is read again.
  head.time = from + step - length;
  head.loops = AddPasses(head.loops, 1);
  head.wrapped = true;
  return !fireEvents || (FireRange(state, from, length) && FireRange(state, 0, head.time));
}

// Fires the pass events placed in (after, upTo].
bool Animator::FireRange(const State& state, float after, float upTo) {
  for (const ClipEvent& event : state.passEvents) {
    // The open lower end keeps an event that fired exactly at the end of one step from firing
    // again in the next.
    if (event.place <= after) continue;
    if (event.place > upTo) break;
    if (!Fire(event, state)) return false;
  }
  return true;
}

bool Animator::Fire(const ClipEvent& event, const State& state) {
  for (Transform* at = &transform(); at; at = at->parent()) {
    Object& receiver = at->object();
    if (!Answers(receiver, event.call)) continue;
    world().SendMessage(receiver, event.call, event.Arg());
    // Leaves without using the transform pointer again, as the receiver may have changed the
    // hierarchy.
    return Intact();
  }
  if (controller_->FirstWarningForEvent(event.serial))
    Log::Warningf(
        "animator on '{}' (controller '{}'): clip event '{}' of state '{}' at {} s has no receiver on '{}' "
        "or "
        "its ancestors; skipped (said once)",
        object().name(), controller_->name(), event.call.str(), state.name, event.time, object().name());
  return true;
}

// --- Transitions -----------------------------------------------------------------------------------

bool Animator::TakeTransition() {
  for (const Transition& t : controller_->anyState()) {
    if (!Holds(t, current_)) continue;
    // Consumed before Enter, whose entry events may set the same trigger again; clearing it
    // afterwards would lose that new request.
    Consume(t);
    return Enter(t.to, t.blendSeconds);
  }
  for (const Transition& t : controller_->states()[std::size_t(current_.state)].transitions) {
    if (!Holds(t, current_)) continue;
    Consume(t);
    return Enter(t.to, t.blendSeconds);
  }
  return true;
}

// A looping state reaches its exit time (below 1) in every pass: while the time within the pass is
// at or after it, and in the step that wraps past the pass's end. Otherwise the exit time counts
// passes: 2.0 is the end of the second.
bool Animator::Holds(const Transition& t, const Playhead& from) const {
  if (t.hasExitTime) {
    const State& state = controller_->states()[std::size_t(from.state)];
    const bool perPass = state.loop && t.exitTime < 1;
    // In a 1 s loop with exit time 0.75, a step from 0.7 to 0.1 shows no time at or past 0.75; the
    // wrapped flag makes it count.
    const bool reached = perPass ? from.wrapped || from.time / state.length >= t.exitTime
                                 : from.Normalized(state) >= t.exitTime;
    if (!reached) return false;
  }
  // An empty condition list holds, which lets a transition depend on its exit time alone.
  return std::all_of(t.when.begin(), t.when.end(), [this](const Condition& c) { return Holds(c); });
}

bool Animator::Holds(const Condition& c) const {
  const ParamValue& v = values_[std::size_t(c.param)];
  switch (controller_->parameters()[std::size_t(c.param)].kind) {
    case ParamKind::Trigger:
      return v.flag;
    case ParamKind::Bool:
      return v.flag == (c.value != 0);
    case ParamKind::Int:
      return Compare(c.test, double(v.integer), c.value);
    case ParamKind::Float:
      // Equality is tested at float precision: 0.1 as a double differs from 0.1 stored in a float,
      // so an unrounded comparison would fail.
      return Compare(c.test, double(v.number),
                     c.test == ConditionTest::Equals ? double(float(c.value)) : c.value);
  }
  return false;
}

// Triggers that this transition does not test stay set and can still be used in a later step.
void Animator::Consume(const Transition& t) {
  for (const Condition& c : t.when)
    if (c.test == ConditionTest::TriggerSet) values_[std::size_t(c.param)].flag = false;
}

}  // namespace engine::anim
