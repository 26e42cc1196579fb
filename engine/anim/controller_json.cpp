/*
 * Turns JSON text, an already parsed value or a file on disk into a ready controller or one error
 * text. The entry points feed one another: the file loader hands its bytes to the text reader,
 * which parses them and hands the document to the value reader. There the Read functions walk the
 * document from the top, filling a ControllerDef, and BuildController validates the result. The
 * first bad field throws ReadError, which the value reader catches, so a partly filled definition
 * does not reach BuildController.
 */
#include "engine/anim/controller_json.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/anim/json_fields.h"
#include "engine/core/log.h"
#include "engine/data/json_reader.h"

namespace engine::anim {

namespace {

using namespace json_fields;

// 1,048,576 bytes. A file of exactly that size still loads, since only a larger one is refused.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// The document, or nullopt with `error` set. The only place that parses, so a shared bounded JSON
// helper can replace it in one edit.
std::optional<json> ParseDocument(std::string_view text, std::string& error) {
  data::JsonParse parsed = data::ParseJson(text);
  if (!parsed) error = std::move(parsed.error);
  return std::move(parsed.document);
}

// Matching is exact, so "Bool" is refused. No return follows the last call because Fail throws.
ParamKind KindOf(const json& value, const std::string& field) {
  const std::string kind = Text(value, field);
  if (kind == "bool") return ParamKind::Bool;
  if (kind == "float") return ParamKind::Float;
  if (kind == "int") return ParamKind::Int;
  if (kind == "trigger") return ParamKind::Trigger;
  Fail(field, fmt::format("\"{}\" is not a parameter type (bool, float, int or trigger)", kind));
}

ParamDef ReadParam(const json& value, const std::string& field) {
  const json& o = Fields(value, field, {"name", "type", "default"});
  ParamDef p;
  p.name = Text(Required(o, field, "name"), Join(field, "name"));
  p.kind = KindOf(Required(o, field, "type"), Join(field, "type"));
  const json* def = Optional(o, "default");
  if (!def) return p;
  const std::string df = Join(field, "default");
  // The kind picks the reader, so it must be known before the default is read: 1 is refused for a
  // bool, 2.0 passes for an int and 2.5 does not. The trigger case cannot fall into the next one,
  // because Fail throws.
  switch (p.kind) {
    case ParamKind::Trigger:
      Fail(df, "a trigger starts unset and takes no default");
    case ParamKind::Bool:
      p.defaultValue = Flag(*def, df) ? 1 : 0;
      break;
    case ParamKind::Int:
      p.defaultValue = Whole(*def, df);
      break;
    case ParamKind::Float:
      p.defaultValue = Float(*def, df);
      break;
  }
  return p;
}

ClipEventDef ReadEvent(const json& value, const std::string& field) {
  const json& o = Fields(value, field, {"time", "call", "float", "int", "string"});
  ClipEventDef e;
  e.time = Float(Required(o, field, "time"), Join(field, "time"));
  e.call = Text(Required(o, field, "call"), Join(field, "call"));
  const json* f = Optional(o, "float");
  const json* i = Optional(o, "int");
  const json* s = Optional(o, "string");
  // Each reader's return type picks the variant's alternative, so "float": 1 is stored as a float,
  // not an int. With two arguments present the later assignment replaces the earlier one, but the
  // count below then refuses the event.
  if (f) e.arg = Float(*f, Join(field, "float"));
  if (i) e.arg = Whole(*i, Join(field, "int"));
  if (s) e.arg = Text(*s, Join(field, "string"));
  if (int(f != nullptr) + int(i != nullptr) + int(s != nullptr) > 1)
    Fail(field, "has more than one argument; an event takes one of float, int or string");
  return e;
}

// Checks types and float range, not meaning: a length of 0 passes here and is left to
// BuildController. Absent optional keys leave ClipDef's defaults in place.
ClipDef ReadClip(const json& value, const std::string& field) {
  const json& o = Fields(value, field, {"length", "loop", "speed", "events"});
  ClipDef clip;
  clip.length = Float(Required(o, field, "length"), Join(field, "length"));
  if (const json* loop = Optional(o, "loop")) clip.loop = Flag(*loop, Join(field, "loop"));
  if (const json* speed = Optional(o, "speed")) clip.speed = Float(*speed, Join(field, "speed"));
  clip.events = List<ClipEventDef>(Optional(o, "events"), Join(field, "events"), ReadEvent);
  return clip;
}

ConditionDef ReadCondition(const json& value, const std::string& field) {
  const json& o = Fields(value, field, {"param", "equals", "greater", "less"});
  ConditionDef c;
  c.parameter = Text(Required(o, field, "param"), Join(field, "param"));
  const json* eq = Optional(o, "equals");
  const json* gt = Optional(o, "greater");
  const json* lt = Optional(o, "less");
  // With no test key the condition keeps its default, TriggerSet. A boolean is stored as 1 or 0 to
  // fit the numeric value, so "equals": false becomes Equals with 0. Whether the test suits the
  // parameter's kind cannot be judged here, as only the parameter's name is at hand.
  if (eq) {
    c.test = ConditionTest::Equals;
    c.value = eq->is_boolean() ? (eq->get<bool>() ? 1 : 0) : Number(*eq, Join(field, "equals"));
  } else if (gt) {
    c.test = ConditionTest::Greater;
    c.value = Number(*gt, Join(field, "greater"));
  } else if (lt) {
    c.test = ConditionTest::Less;
    c.value = Number(*lt, Join(field, "less"));
  }
  if (int(eq != nullptr) + int(gt != nullptr) + int(lt != nullptr) > 1)
    Fail(field, "has more than one test; use one of equals, greater or less");
  return c;
}

TransitionDef ReadTransition(const json& value, const std::string& field) {
  const json& o = Fields(value, field, {"to", "when", "exitTime", "blend"});
  TransitionDef t;
  t.to = Text(Required(o, field, "to"), Join(field, "to"));
  t.when = List<ConditionDef>(Optional(o, "when"), Join(field, "when"), ReadCondition);
  // An absent key leaves exitTime unset, which is distinct from an exit time of 0. For
  // blendSeconds absent and 0 are the same.
  if (const json* exit = Optional(o, "exitTime")) t.exitTime = Float(*exit, Join(field, "exitTime"));
  if (const json* blend = Optional(o, "blend")) t.blendSeconds = Float(*blend, Join(field, "blend"));
  return t;
}

StateDef ReadState(const json& value, const std::string& field) {
  const json& o = Fields(value, field, {"name", "clip", "transitions"});
  StateDef s;
  s.name = Text(Required(o, field, "name"), Join(field, "name"));
  s.clip = ReadClip(Required(o, field, "clip"), Join(field, "clip"));
  s.transitions = List<TransitionDef>(Optional(o, "transitions"), Join(field, "transitions"), ReadTransition);
  return s;
}

// The order of the reads decides which error is reported when several fields are bad: unknown
// top-level keys first, then parameters before states. State names are copied as text and not
// looked up.
ControllerDef ReadController(const json& doc, const std::string& base) {
  const json& o = Fields(doc, base, {"name", "parameters", "defaultState", "states", "anyState"});
  ControllerDef def;
  def.name = Text(Required(o, base, "name"), Join(base, "name"));
  def.parameters = List<ParamDef>(Optional(o, "parameters"), Join(base, "parameters"), ReadParam);
  if (const json* d = Optional(o, "defaultState")) def.defaultState = Text(*d, Join(base, "defaultState"));
  // List takes a null pointer as an empty list, so it is Required that makes a document without
  // "states" an error. An empty list still passes this step.
  const json& states = Required(o, base, "states");
  def.states = List<StateDef>(&states, Join(base, "states"), ReadState);
  def.anyState = List<TransitionDef>(Optional(o, "anyState"), Join(base, "anyState"), ReadTransition);
  return def;
}

}  // namespace

ControllerResult ReadControllerJson(std::string_view text) {
  std::string error;
  const std::optional<json> doc = ParseDocument(text, error);
  if (!doc) return {nullptr, error};
  return ReadControllerValue(*doc, "");
}

ControllerResult ReadControllerValue(const nlohmann::json& value, std::string_view field) {
  const std::string base(field);
  try {
    // Paths get their prefix in two ways. The Read functions build on base, so a ReadError already
    // says "controller.states[0].name"; BuildController is not given base, so its
    // "states[0].clip.length: ..." gains "controller." here.
    ControllerResult result = BuildController(ReadController(value, base));
    if (!result && !base.empty()) result.error = base + "." + result.error;
    return result;
  } catch (const ReadError& e) {
    return {nullptr, fmt::format("{}: {}", e.field, e.problem)};
  }
}

ControllerResult LoadControllerFile(const std::filesystem::path& file) {
  // Every failure below goes through here and is logged with the file's path. The returned error
  // leaves the path out, so a caller that shows it must add it.
  const auto fail = [&](std::string problem) {
    Log::Errorf("animator controller {}: {}; not loaded", file.string(), problem);
    return ControllerResult{nullptr, std::move(problem)};
  };
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return fail(fmt::format("cannot be read ({})", ec.message()));
  if (size > kMaxFileBytes)
    return fail(fmt::format("is {} bytes, more than the {} a controller may take", size, kMaxFileBytes));
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that would not open leaves the stream failed but not at its end. Without this test it
  // would go on to the parser as if it were empty.
  if (!in && !in.eof()) return fail("cannot be read");
  ControllerResult result = ReadControllerJson(text);
  if (!result) return fail(result.error);
  return result;
}

}  // namespace engine::anim
