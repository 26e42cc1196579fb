#pragma once
// The plain data of an animator controller, as builder code or the content-file reader fills it:
// parameters, states with their clips and clip events, transitions and any-state transitions.
// Nothing here is checked; BuildController (controller.h) validates a definition and turns it into
// the immutable controller that every animator of a template shares.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::anim {

enum class ParamKind { Bool, Float, Int, Trigger };
// The kind as the content files spell it ("bool", "float", "int", "trigger").
std::string_view ParamKindName(ParamKind kind);

struct ParamDef {
  std::string name;
  ParamKind kind = ParamKind::Bool;
  // The value each animator starts with (and returns to when disabled): a bool as 0 or 1, an int as
  // a whole number. A trigger always starts unset and takes no default.
  double defaultValue = 0;
};

// A named operation called on the animator's object when the clip reaches `time`.
struct ClipEventDef {
  float time = 0;    // seconds into the clip, 0 … the clip's length
  std::string call;  // the operation's name, as its class declares it in its message table
  // At most one argument, as named messages take (a transform cannot come from data).
  std::variant<std::monostate, float, int, std::string> arg{};
};

struct ClipDef {
  float length = 1;  // seconds at speed 1; more than 0
  bool loop = false;
  float speed = 1;  // playback rate, 0 or more (0 holds the clip where it is)
  std::vector<ClipEventDef> events{};
};

enum class ConditionTest {
  TriggerSet,  // a trigger parameter is set (the transition that fires consumes it)
  Equals,      // bool, int or float parameter equals `value` (a bool as 0 or 1)
  Greater,     // int or float parameter is greater than `value`
  Less,        // int or float parameter is less than `value`
};

struct ConditionDef {
  std::string parameter;
  ConditionTest test = ConditionTest::TriggerSet;
  double value = 0;
};

// Conditions as builder code writes them: When::Bool("IsRun", true), When::Trigger("IsDead").
namespace When {
inline ConditionDef Trigger(std::string parameter) {
  return {std::move(parameter), ConditionTest::TriggerSet, 0};
}
inline ConditionDef Bool(std::string parameter, bool value) {
  return {std::move(parameter), ConditionTest::Equals, value ? 1.0 : 0.0};
}
inline ConditionDef Equals(std::string parameter, double value) {
  return {std::move(parameter), ConditionTest::Equals, value};
}
inline ConditionDef Greater(std::string parameter, double value) {
  return {std::move(parameter), ConditionTest::Greater, value};
}
inline ConditionDef Less(std::string parameter, double value) {
  return {std::move(parameter), ConditionTest::Less, value};
}
}  // namespace When

struct TransitionDef {
  std::string to;                    // the destination state's name
  std::vector<ConditionDef> when{};  // every condition must hold
  std::optional<float> exitTime{};   // normalised time of the source state (0.9: 90 % through)
  float blendSeconds = 0;            // seconds of game time to blend from the source; 0 cuts
};

struct StateDef {
  std::string name;
  ClipDef clip{};
  std::vector<TransitionDef> transitions{};  // tried in this order, after the any-state transitions
};

struct ControllerDef {
  std::string name;  // used in messages
  std::vector<ParamDef> parameters{};
  std::vector<StateDef> states{};
  std::string defaultState{};  // empty: the first state
  // Transitions taken from whatever state is current. Each needs a trigger condition (a bool alone
  // would restart its destination every frame) and takes no exit time.
  std::vector<TransitionDef> anyState{};
};

}  // namespace engine::anim
