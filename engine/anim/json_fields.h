#pragma once
// The field readers the animation content files share (controllers, rigs): each reads one JSON value
// or fails with the field's path ("states[1].clip.length") and the problem, thrown as ReadError and
// caught by the file's reader, which turns it into its one error text. Unknown fields are errors.
// FieldPlace finds a field path back in the text, so an error can say where the author must look.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::anim::json_fields {

using json = nlohmann::json;

struct ReadError {
  std::string field;
  std::string problem;
};

[[noreturn]] inline void Fail(std::string field, std::string problem) {
  throw ReadError{std::move(field), std::move(problem)};
}

inline std::string Join(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

inline std::string Item(const std::string& field, std::size_t index) {
  return fmt::format("{}[{}]", field, index);
}

inline const json& Fields(const json& value, const std::string& field,
                          std::initializer_list<std::string_view> keys) {
  if (!value.is_object()) Fail(field.empty() ? "(document)" : field, "is not an object");
  for (const auto& [key, member] : value.items()) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      Fail(Join(field, key), "is not a known field here");
  }
  return value;
}

inline const json* Optional(const json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

inline const json& Required(const json& object, const std::string& field, std::string_view key) {
  const json* value = Optional(object, key);
  if (!value) Fail(Join(field, key), "is missing");
  return *value;
}

inline std::string Text(const json& value, const std::string& field) {
  if (!value.is_string()) Fail(field, "is not a string");
  return value.get<std::string>();
}

inline bool Flag(const json& value, const std::string& field) {
  if (!value.is_boolean()) Fail(field, "is not true or false");
  return value.get<bool>();
}

inline double Number(const json& value, const std::string& field) {
  if (!value.is_number()) Fail(field, "is not a number");
  return value.get<double>();
}

inline float Float(const json& value, const std::string& field) {
  const double d = Number(value, field);
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail(field, "is out of range");
  return float(d);
}

inline int Whole(const json& value, const std::string& field) {
  const double d = Number(value, field);
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    Fail(field, fmt::format("{} is not a whole number in the range of an int", d));
  return int(d);
}

template <class T, class ReadOne>
inline std::vector<T> List(const json* value, const std::string& field, ReadOne readOne) {
  std::vector<T> out;
  if (!value) return out;
  if (!value->is_array()) Fail(field, "is not a list");
  for (std::size_t i = 0; i < value->size(); ++i) out.push_back(readOne((*value)[i], Item(field, i)));
  return out;
}

struct TextPlace {
  int line = 1;    // from 1
  int column = 1;  // from 1, in bytes
};

// Where the value at `path` ("rig.bones[3].parent") starts in `text`, a document that parsed. When
// the last step is not there (a missing field) it is the place of the object that lacks it; nullopt
// when not even the first step is found.
std::optional<TextPlace> FieldPlace(std::string_view text, std::string_view path);

}  // namespace engine::anim::json_fields
