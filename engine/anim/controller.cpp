/*
 * Turns a controller definition into the checked, index-based form that animators step through,
 * and provides the lookups they use at run time. Parameters are read first, then the state names,
 * then each state's clip and transitions, and last the any-state list and the default state; names
 * become indices into lists that are already filled, so this order matters. The first bad value
 * throws, and BuildController turns it into an error text with no controller. Stepping relies on
 * these checks and does not repeat them.
 */
#include "engine/anim/controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/anim/hash.h"

namespace engine::anim {

// The string case hands out a view of this event's own text, so the event must outlive the
// message's use of it; a fired event does, as the animator holds its controller.
MessageArg ClipEvent::Arg() const {
  switch (argKind) {
    case MessageArgKind::Float:
      return MessageArg(number);
    case MessageArgKind::Int:
      return MessageArg(integer);
    case MessageArgKind::String:
      return MessageArg(std::string_view(text));
    case MessageArgKind::None:
    case MessageArgKind::Transform:
      break;
  }
  return {};
}

// The index also addresses an animator's value slots. The builder refuses duplicate hashes, so the
// first match is the only one.
int AnimatorController::FindParam(int hash) const {
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (params_[i].hash == hash) return int(i);
  return -1;
}

int AnimatorController::FindState(int hash) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].hash == hash) return int(i);
  return -1;
}

// The flags belong to the controller, not to an animator, so a warning from one animator silences
// the others that share it for that event.
bool AnimatorController::FirstWarningForEvent(int serial) const {
  if (serial < 0 || std::size_t(serial) >= warnedEvents_.size()) return false;
  if (warnedEvents_[std::size_t(serial)]) return false;
  warnedEvents_[std::size_t(serial)] = true;
  return true;
}

namespace {

// Carries the first fault found out of the builder to BuildController. The field is a path such as
// states[2].clip.length.
struct DefError {
  std::string field;
  std::string problem;
};

[[noreturn]] void Fail(std::string field, std::string problem) {
  throw DefError{std::move(field), std::move(problem)};
}

std::string Item(std::string_view list, std::size_t index) {
  return fmt::format("{}[{}]", list, index);
}

// Passing this makes a cast to int well defined: 3.0 passes, while 2.5, 3000000000 and NaN do not.
bool IsWhole(double v) {
  return std::isfinite(v) && v == std::floor(v) && v >= std::numeric_limits<int>::min() &&
         v <= std::numeric_limits<int>::max();
}

}  // namespace

namespace detail {

// Makes one controller from one definition. It keeps a reference to the definition, which must
// outlive the build, and the readers fill the controller through out_ as they go, so a throw
// leaves it half built.
class ControllerBuilder {
 public:
  explicit ControllerBuilder(const ControllerDef& def) : def_(def) {}

  std::shared_ptr<AnimatorController> Build() {
    auto controller = std::make_shared<AnimatorController>(AnimatorController::BuildKey());
    out_ = controller.get();
    out_->name_ = def_.name;
    ReadParams();
    DeclareStates();
    for (std::size_t s = 0; s < def_.states.size(); ++s) ReadState(s);
    ReadAnyState();
    ReadDefaultState();
    out_->eventCount_ = serial_;
    // Sized after all events are read, when serial_ equals their number, so each serial from 0 up
    // has its own flag.
    out_->warnedEvents_.assign(std::size_t(serial_), false);
    return controller;
  }

 private:
  void ReadParams() {
    for (std::size_t i = 0; i < def_.parameters.size(); ++i) {
      const ParamDef& p = def_.parameters[i];
      const std::string field = Item("parameters", i);
      if (p.name.empty()) Fail(field + ".name", "is empty; every parameter needs a name");
      const int hash = StringToHash(p.name);
      // Names are compared before hashes, since equal names also hash alike and would get the
      // wrong message. Different names with one hash are refused because run-time lookups compare
      // hashes alone.
      for (const Param& other : out_->params_) {
        if (other.name == p.name) Fail(field + ".name", fmt::format("\"{}\" is declared twice", p.name));
        if (other.hash == hash)
          Fail(field + ".name",
               fmt::format("\"{}\" has the same hash as \"{}\"; rename one", p.name, other.name));
      }
      out_->params_.push_back({p.name, hash, p.kind, Initial(p, field)});
    }
  }

  static ParamValue Initial(const ParamDef& p, const std::string& field) {
    ParamValue v;
    const double d = p.defaultValue;
    switch (p.kind) {
      case ParamKind::Trigger:
        if (d != 0) Fail(field + ".default", "a trigger starts unset and takes no default");
        break;
      case ParamKind::Bool:
        if (d != 0 && d != 1) Fail(field + ".default", "a bool default is false or true (0 or 1)");
        v.flag = d == 1;
        break;
      case ParamKind::Int:
        if (!IsWhole(d)) Fail(field + ".default", fmt::format("{} is not a whole number for an int", d));
        v.integer = int(d);
        break;
      case ParamKind::Float:
        // A double such as 1e39 is finite yet too large for a float, so the range is checked
        // before the cast.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
          Fail(field + ".default", "is not a finite float");
        v.number = float(d);
        break;
    }
    return v;
  }

  // States are declared before their transitions are read, so a transition may name a later state.
  void DeclareStates() {
    if (def_.states.empty()) Fail("states", "is empty; a controller needs at least one state");
    for (std::size_t i = 0; i < def_.states.size(); ++i) {
      const StateDef& s = def_.states[i];
      const std::string field = Item("states", i) + ".name";
      if (s.name.empty()) Fail(field, "is empty; every state needs a name");
      const int hash = StringToHash(s.name);
      for (const State& other : out_->states_) {
        if (other.name == s.name) Fail(field, fmt::format("\"{}\" is declared twice", s.name));
        if (other.hash == hash)
          Fail(field, fmt::format("\"{}\" has the same hash as \"{}\"; rename one", s.name, other.name));
      }
      State state;
      state.name = s.name;
      state.hash = hash;
      out_->states_.push_back(std::move(state));
    }
  }

  void ReadState(std::size_t index) {
    const StateDef& def = def_.states[index];
    // The reference stays valid because DeclareStates has already added all the states and the
    // vector no longer grows.
    State& state = out_->states_[index];
    const std::string field = Item("states", index);
    // Comes before the transitions, because ReadExitTime looks at the loop flag set here.
    ReadClip(def.clip, field + ".clip", state);
    for (std::size_t t = 0; t < def.transitions.size(); ++t) {
      const std::string tf = field + "." + Item("transitions", t);
      state.transitions.push_back(ReadTransition(def.transitions[t], tf, &state));
    }
  }

  void ReadClip(const ClipDef& clip, const std::string& field, State& state) {
    // Stepping divides by the length, both for passes and for normalized time, so it must be above
    // 0.
    if (!std::isfinite(clip.length) || clip.length <= 0)
      Fail(field + ".length", fmt::format("{} is not a length in seconds above 0", clip.length));
    if (!std::isfinite(clip.speed) || clip.speed < 0)
      Fail(field + ".speed", fmt::format("{} is not a speed of 0 or more", clip.speed));
    state.length = clip.length;
    state.loop = clip.loop;
    state.speed = clip.speed;
    for (std::size_t e = 0; e < clip.events.size(); ++e) {
      ClipEvent event = ReadEvent(clip.events[e], field + "." + Item("events", e), clip.length);
      // Copied, not moved, because in a looping clip the event is also kept as a pass event below.
      // Both copies carry the same serial and so share one warning.
      if (event.time == 0) state.entryEvents.push_back(event);
      // In a looping clip the start and the end are one point, the end of each pass.
      const bool loopPoint = clip.loop && (event.time == 0 || event.time == clip.length);
      // In a 2 s loop, events at 0 and 2 both get place 2 and fire as the pass ends. Without
      // looping, an event at 0 keeps place 0 and is left to entryEvents.
      event.place = loopPoint ? clip.length : event.time;
      if (event.place > 0) state.passEvents.push_back(std::move(event));
    }
    // FireRange stops at the first event past its range and so needs ascending places. The stable
    // sort keeps definition order for events at the same place.
    std::stable_sort(state.passEvents.begin(), state.passEvents.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.place < b.place; });
  }

  ClipEvent ReadEvent(const ClipEventDef& def, const std::string& field, float length) {
    if (!std::isfinite(def.time) || def.time < 0 || def.time > length)
      Fail(field + ".time", fmt::format("{} is outside the clip (0 … {} s)", def.time, length));
    if (def.call.empty()) Fail(field + ".call", "is empty; name the operation to call");
    ClipEvent event;
    event.time = def.time;
    event.call = Name(def.call);
    // Serials run through the whole controller, not per state, as they index warnedEvents_.
    event.serial = serial_++;
    if (const float* f = std::get_if<float>(&def.arg)) {
      event.argKind = MessageArgKind::Float;
      event.number = *f;
    } else if (const int* i = std::get_if<int>(&def.arg)) {
      event.argKind = MessageArgKind::Int;
      event.integer = *i;
    } else if (const std::string* s = std::get_if<std::string>(&def.arg)) {
      event.argKind = MessageArgKind::String;
      event.text = *s;
    }
    return event;
  }

  // `source` is null for an any-state transition.
  Transition ReadTransition(const TransitionDef& def, const std::string& field, const State* source) {
    Transition t;
    t.to = StateIndex(def.to, field + ".to");
    bool usesTrigger = false;
    for (std::size_t c = 0; c < def.when.size(); ++c) {
      t.when.push_back(ReadCondition(def.when[c], field + "." + Item("when", c)));
      usesTrigger = usesTrigger || t.when.back().test == ConditionTest::TriggerSet;
    }
    if (def.exitTime) ReadExitTime(*def.exitTime, field + ".exitTime", source, t);
    if (!std::isfinite(def.blendSeconds) || def.blendSeconds < 0)
      Fail(field + ".blend", fmt::format("{} is not a blend of 0 seconds or more", def.blendSeconds));
    t.blendSeconds = def.blendSeconds;
    // A trigger prevents that restart because Consume clears it when the transition is taken.
    if (!source && !usesTrigger)
      Fail(field + ".when",
           "an any-state transition needs a trigger condition, or it would restart its state every frame");
    if (source && t.when.empty() && !t.hasExitTime)
      Fail(field, "has neither a condition nor an exit time, so it would leave the state at once");
    return t;
  }

  void ReadExitTime(float exitTime, const std::string& field, const State* source, Transition& t) {
    if (!source) Fail(field, "an any-state transition has no source state to take an exit time from");
    if (!std::isfinite(exitTime) || exitTime < 0)
      Fail(field, fmt::format("{} is not a normalised time of 0 or more", exitTime));
    // A looping clip may use 2.5, since its normalized time counts passes. A non-looping one stops
    // at 1, so a later exit would not be reached.
    if (!source->loop && exitTime > 1)
      Fail(field, fmt::format("{} is past the end of the non-looping clip of \"{}\" (at most 1)", exitTime,
                              source->name));
    t.hasExitTime = true;
    t.exitTime = exitTime;
  }

  Condition ReadCondition(const ConditionDef& def, const std::string& field) {
    Condition c;
    c.param = ParamIndex(def.parameter, field + ".param");
    c.test = def.test;
    c.value = def.value;
    const Param& p = out_->params_[std::size_t(c.param)];
    const bool trigger = p.kind == ParamKind::Trigger;
    // Kind and test must agree in both directions. Consume goes by the test alone, so a bool
    // tested with TriggerSet would have its flag cleared.
    if (trigger != (def.test == ConditionTest::TriggerSet))
      Fail(field, trigger ? fmt::format("\"{}\" is a trigger; its only test is that it is set", p.name)
                          : fmt::format("\"{}\" is a {}; only a trigger is tested for being set", p.name,
                                        ParamKindName(p.kind)));
    if (p.kind == ParamKind::Bool && def.test != ConditionTest::Equals)
      Fail(field, fmt::format("\"{}\" is a bool; a bool is only tested for equality", p.name));
    if (p.kind == ParamKind::Bool && def.value != 0 && def.value != 1)
      Fail(field + ".equals", "a bool equals false or true");
    // Ordering tests may use a fraction: greater than 2.5 means 3 or more for an int. Equality
    // with 2.5 could not hold.
    if (p.kind == ParamKind::Int && def.test == ConditionTest::Equals && !IsWhole(def.value))
      Fail(field + ".equals", fmt::format("{} is not a whole number for the int \"{}\"", def.value, p.name));
    if (!std::isfinite(def.value)) Fail(field, "compares with a value that is not finite");
    return c;
  }

  int ParamIndex(const std::string& name, const std::string& field) const {
    const int index = out_->FindParam(StringToHash(name));
    // An undeclared name can share its hash with a declared one, so the name is checked as well.
    if (index < 0 || out_->params_[std::size_t(index)].name != name)
      Fail(field, fmt::format("\"{}\" is not a declared parameter", name));
    return index;
  }

  int StateIndex(const std::string& name, const std::string& field) const {
    const int index = out_->FindState(StringToHash(name));
    if (index < 0 || out_->states_[std::size_t(index)].name != name)
      Fail(field, fmt::format("\"{}\" is not a state of this controller", name));
    return index;
  }

  void ReadAnyState() {
    for (std::size_t t = 0; t < def_.anyState.size(); ++t)
      out_->anyState_.push_back(ReadTransition(def_.anyState[t], Item("anyState", t), nullptr));
  }

  void ReadDefaultState() {
    // Index 0 exists, because DeclareStates refuses an empty list.
    out_->defaultState_ = def_.defaultState.empty() ? 0 : StateIndex(def_.defaultState, "defaultState");
  }

  const ControllerDef& def_;
  AnimatorController* out_ = nullptr;  // the controller being built, owned by Build()
  int serial_ = 0;
};

}  // namespace detail

// Yields either a controller with an empty message, or null with a text such as "states: is empty;
// a controller needs at least one state". Other exceptions, such as a failed allocation, pass
// through to the caller. The half-built controller is freed as Build unwinds.
ControllerResult BuildController(const ControllerDef& def) {
  try {
    return {detail::ControllerBuilder(def).Build(), {}};
  } catch (const DefError& error) {
    return {nullptr, fmt::format("{}: {}", error.field, error.problem)};
  }
}

std::string_view ParamKindName(ParamKind kind) {
  switch (kind) {
    case ParamKind::Bool:
      return "bool";
    case ParamKind::Float:
      return "float";
    case ParamKind::Int:
      return "int";
    case ParamKind::Trigger:
      return "trigger";
  }
  return "?";
}

}  // namespace engine::anim
