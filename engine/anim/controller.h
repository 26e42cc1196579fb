#pragma once
// The animator controller: a validated, immutable state machine built once from a ControllerDef and
// shared by every animator of a template (each animator keeps its own parameter values and state).
// Names are resolved to indices and hashes here, so animators never search by string per frame.
// Not here: running the machine (animator.h) and reading content files (controller_json.h).
// Threading: main thread only (the warn-once records below are not locked).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/controller_def.h"
#include "engine/core/message.h"
#include "engine/core/name.h"

namespace engine::anim {

struct ParamValue {
  bool flag = false;  // bool and trigger
  int integer = 0;
  float number = 0;
};

struct Param {
  std::string name;
  int hash = 0;
  ParamKind kind = ParamKind::Bool;
  ParamValue initial{};
};

struct ClipEvent {
  float time = 0;   // seconds into the clip
  float place = 0;  // where in a pass it fires: its time, or the clip's length for a loop point
  Name call;
  MessageArgKind argKind = MessageArgKind::None;
  float number = 0;
  int integer = 0;
  std::string text;  // the string argument; messages point into it
  int serial = 0;    // index among all the controller's events (for warn-once bookkeeping)
  MessageArg Arg() const;
};

struct Condition {
  int param = 0;  // index into parameters()
  ConditionTest test = ConditionTest::TriggerSet;
  double value = 0;
};

struct Transition {
  int to = 0;  // index into states()
  std::vector<Condition> when;
  bool hasExitTime = false;
  float exitTime = 0;  // normalised time of the source state
  float blendSeconds = 0;
};

struct State {
  std::string name;
  int hash = 0;
  float length = 1;  // seconds
  bool loop = false;
  float speed = 1;
  // Events at time 0, fired on entering the state.
  std::vector<ClipEvent> entryEvents;
  // The other events in order of their place in one pass: by time, and in a looping clip the loop
  // point (time 0 or the length) last, since a pass ends there. Equal places keep definition order.
  std::vector<ClipEvent> passEvents;
  std::vector<Transition> transitions;
};

struct ControllerResult;
namespace detail {
class ControllerBuilder;
}

class AnimatorController {
  struct BuildKey {
    explicit BuildKey() = default;
  };

 public:
  // Controllers come from BuildController only.
  explicit AnimatorController(BuildKey) {}

  const std::string& name() const { return name_; }
  const std::vector<Param>& parameters() const { return params_; }
  const std::vector<State>& states() const { return states_; }
  const std::vector<Transition>& anyState() const { return anyState_; }
  int defaultState() const { return defaultState_; }
  int eventCount() const { return eventCount_; }

  // Index of the parameter or state with that name hash, or -1.
  int FindParam(int hash) const;
  int FindState(int hash) const;

  // Warn-once bookkeeping shared by every animator of this controller, so a template copied 200
  // times still warns once per name. It is diagnostics, not part of the definition.
  bool FirstWarningFor(int nameHash) const { return warnedNames_.insert(nameHash).second; }
  bool FirstWarningForEvent(int serial) const;

 private:
  friend class detail::ControllerBuilder;
  std::string name_;
  std::vector<Param> params_;
  std::vector<State> states_;
  std::vector<Transition> anyState_;
  int defaultState_ = 0;
  int eventCount_ = 0;
  mutable std::unordered_set<int> warnedNames_;
  mutable std::vector<bool> warnedEvents_;
};

struct ControllerResult {
  std::shared_ptr<const AnimatorController> controller;  // null when the definition was refused
  std::string error;  // "field: problem", with the field path of the definition; empty on success
  explicit operator bool() const { return controller != nullptr; }
};

// Validates a definition. Field paths in errors follow the definition and the content-file format
// alike ("states[1].transitions[0].when[0].param"), so a file's author finds the place.
ControllerResult BuildController(const ControllerDef& def);

}  // namespace engine::anim
