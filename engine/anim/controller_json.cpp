#include "engine/anim/controller_json.h"

#include "engine/data/json_reader.h"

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

#include "engine/core/log.h"

namespace engine::anim {

namespace {

using json = nlohmann::json;

constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

struct ReadError {
  std::string field;
  std::string problem;
};

[[noreturn]] void Fail(std::string field, std::string problem) {
  throw ReadError{std::move(field), std::move(problem)};
}

// The document, or nullopt with `error` set. The only place that parses, so a shared bounded JSON
// helper can replace it in one edit.
std::optional<json> ParseDocument(std::string_view text, std::string& error) {
  data::JsonParse parsed = data::ParseJson(text);
  if (!parsed) error = std::move(parsed.error);
  return std::move(parsed.document);
}

std::string Join(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

std::string Item(const std::string& field, std::size_t index) {
  return fmt::format("{}[{}]", field, index);
}

const json& Fields(const json& value, const std::string& field,
                   std::initializer_list<std::string_view> keys) {
  if (!value.is_object()) Fail(field.empty() ? "(document)" : field, "is not an object");
  for (const auto& [key, member] : value.items()) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      Fail(Join(field, key), "is not a known field here");
  }
  return value;
}

const json* Optional(const json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const json& Required(const json& object, const std::string& field, std::string_view key) {
  const json* value = Optional(object, key);
  if (!value) Fail(Join(field, key), "is missing");
  return *value;
}

std::string Text(const json& value, const std::string& field) {
  if (!value.is_string()) Fail(field, "is not a string");
  return value.get<std::string>();
}

bool Flag(const json& value, const std::string& field) {
  if (!value.is_boolean()) Fail(field, "is not true or false");
  return value.get<bool>();
}

double Number(const json& value, const std::string& field) {
  if (!value.is_number()) Fail(field, "is not a number");
  return value.get<double>();
}

float Float(const json& value, const std::string& field) {
  const double d = Number(value, field);
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail(field, "is out of range");
  return float(d);
}

int Whole(const json& value, const std::string& field) {
  const double d = Number(value, field);
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    Fail(field, fmt::format("{} is not a whole number in the range of an int", d));
  return int(d);
}

template <class T, class ReadOne>
std::vector<T> List(const json* value, const std::string& field, ReadOne readOne) {
  std::vector<T> out;
  if (!value) return out;
  if (!value->is_array()) Fail(field, "is not a list");
  for (std::size_t i = 0; i < value->size(); ++i) out.push_back(readOne((*value)[i], Item(field, i)));
  return out;
}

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
  if (f) e.arg = Float(*f, Join(field, "float"));
  if (i) e.arg = Whole(*i, Join(field, "int"));
  if (s) e.arg = Text(*s, Join(field, "string"));
  if (int(f != nullptr) + int(i != nullptr) + int(s != nullptr) > 1)
    Fail(field, "has more than one argument; an event takes one of float, int or string");
  return e;
}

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

ControllerDef ReadController(const json& doc) {
  const json& o = Fields(doc, "", {"name", "parameters", "defaultState", "states", "anyState"});
  ControllerDef def;
  def.name = Text(Required(o, "", "name"), "name");
  def.parameters = List<ParamDef>(Optional(o, "parameters"), "parameters", ReadParam);
  if (const json* d = Optional(o, "defaultState")) def.defaultState = Text(*d, "defaultState");
  const json& states = Required(o, "", "states");
  def.states = List<StateDef>(&states, "states", ReadState);
  def.anyState = List<TransitionDef>(Optional(o, "anyState"), "anyState", ReadTransition);
  return def;
}

}  // namespace

ControllerResult ReadControllerJson(std::string_view text) {
  std::string error;
  const std::optional<json> doc = ParseDocument(text, error);
  if (!doc) return {nullptr, error};
  try {
    return BuildController(ReadController(*doc));
  } catch (const ReadError& e) {
    return {nullptr, fmt::format("{}: {}", e.field, e.problem)};
  }
}

ControllerResult LoadControllerFile(const std::filesystem::path& file) {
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
  if (!in && !in.eof()) return fail("cannot be read");
  ControllerResult result = ReadControllerJson(text);
  if (!result) return fail(result.error);
  return result;
}

}  // namespace engine::anim
