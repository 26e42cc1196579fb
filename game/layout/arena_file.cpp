/*
 * Turns an arena's JSON text into an ArenaLayout, or logs one fault and returns nothing.
 * LoadArenaLayout reads the file's bytes and hands them to ParseArenaLayout, which parses the
 * document, runs the field readers, validates the result and last stamps it with a hash of the
 * text. Small helpers fetch a value and check its type and range, and one reader per kind of
 * element combines them. The path of a value travels down with it, so a fault can name the exact
 * field. The first fault ends the work, so a caller never gets a half-filled layout.
 */
#include "game/layout/arena_file.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/json_reader.h"
#include "game/layout/arena_validation.h"
#include "game/layout/layout_fault.h"

namespace game {
namespace {

using nlohmann::json;

// Reading the JSON: every failure carries the field path ("doors[2].index") and what was wrong.

// The readers throw the first fault and ParseArenaLayout catches it: a field three levels down
// needs no result checks on the way up.
[[noreturn]] void Fail(std::string field, std::string problem) {
  throw LayoutFault{std::move(field), std::move(problem)};
}

// At the top level `at` is empty and the key stands alone: "" and "name" give "name", while
// "doors[2]" and "index" give "doors[2].index".
std::string Join(std::string_view at, std::string_view key) {
  return at.empty() ? std::string(key) : fmt::format("{}.{}", at, key);
}

constexpr float kMaxCoordinate = 150.0f;  // metres from the origin

// The pointer leads into the parsed document and is good only while that lives. Null means the key
// is absent; a key that holds a JSON null is found, and then fails the caller's type check.
const json* Find(const json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Fail does not return, so the dereference at the end is reached only with a value.
const json& Require(const json& object, std::string_view at, std::string_view key) {
  const json* value = Find(object, key);
  if (value == nullptr) Fail(Join(at, key), "missing");
  return *value;
}

void ExpectObject(const json& value, const std::string& at) {
  if (!value.is_object()) Fail(at, "expected an object");
}

const json& RequireArray(const json& object, std::string_view at, std::string_view key) {
  const json& value = Require(object, at, key);
  if (!value.is_array()) Fail(Join(at, key), "expected an array");
  return value;
}

const json& OptionalArray(const json& object, std::string_view at, std::string_view key) {
  // The function returns a reference, so the empty array must outlive the call; being static, one
  // serves every absent list.
  static const json empty = json::array();
  const json* value = Find(object, key);
  if (value == nullptr) return empty;
  if (!value->is_array()) Fail(Join(at, key), "expected an array");
  return *value;
}

// The range is checked in double, before narrowing, so rounding cannot pull an outside value in.
// With -150..150, the number 150.000001 is refused although as a float it would become 150.
float AsFloat(const json& value, const std::string& at, float lo, float hi) {
  if (!value.is_number()) Fail(at, fmt::format("expected a number {}..{}", lo, hi));
  const double number = value.get<double>();
  if (!std::isfinite(number) || number < lo || number > hi) {
    Fail(at, fmt::format("expected a number {}..{}, found {}", lo, hi, number));
  }
  return static_cast<float>(number);
}

float ReadFloat(const json& object, std::string_view at, std::string_view key, float lo, float hi) {
  return AsFloat(Require(object, at, key), Join(at, key), lo, hi);
}

// The fallback is returned without a range check. A value that is present but of the wrong type or
// out of range is a fault and does not lead to the fallback.
float OptionalFloat(const json& object, std::string_view at, std::string_view key, float lo, float hi,
                    float fallback) {
  const json* value = Find(object, key);
  return value == nullptr ? fallback : AsFloat(*value, Join(at, key), lo, hi);
}

// One range serves all three entries, and each is checked under its own index, so a bad second
// number is reported as item 1.
glm::vec3 AsVec3(const json& value, const std::string& at, float lo, float hi) {
  if (!value.is_array() || value.size() != 3) Fail(at, "expected an array of 3 numbers");
  glm::vec3 v;
  for (int i = 0; i < 3; ++i)
    v[i] = AsFloat(value[static_cast<std::size_t>(i)], ItemPath(at, static_cast<std::size_t>(i)), lo, hi);
  return v;
}

glm::vec3 ReadVec3(const json& object, std::string_view at, std::string_view key, float lo, float hi) {
  return AsVec3(Require(object, at, key), Join(at, key), lo, hi);
}

// The limit holds for each axis and not for the distance from the origin, so (150, 150, 150)
// passes.
glm::vec3 ReadPosition(const json& object, std::string_view at, std::string_view key) {
  return ReadVec3(object, at, key, -kMaxCoordinate, kMaxCoordinate);
}

// Channels are fractions from 0 to 1, so a value on a 0..255 scale such as 128 is refused.
glm::vec3 ReadColour(const json& object, std::string_view at, std::string_view key) {
  return ReadVec3(object, at, key, 0.0f, 1.0f);
}

std::string OptionalString(const json& object, std::string_view at, std::string_view key,
                           std::string fallback) {
  const json* value = Find(object, key);
  if (value == nullptr) return fallback;
  if (!value->is_string()) Fail(Join(at, key), "expected a string");
  return value->get<std::string>();
}

// An empty string is as much a fault as a missing key or a wrong type.
std::string ReadString(const json& object, std::string_view at, std::string_view key) {
  const json& value = Require(object, at, key);
  if (!value.is_string() || value.get<std::string>().empty())
    Fail(Join(at, key), "expected a non-empty string");
  return value.get<std::string>();
}

bool OptionalBool(const json& object, std::string_view at, std::string_view key, bool fallback) {
  const json* value = Find(object, key);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) Fail(Join(at, key), "expected true or false");
  return value->get<bool>();
}

ArenaColours ReadColours(const json& object, const std::string& at) {
  ExpectObject(object, at);
  ArenaColours colours;
  colours.sky = ReadColour(object, at, "sky");
  colours.fog = ReadColour(object, at, "fog");
  colours.ambient = ReadColour(object, at, "ambient");
  // The fallback is the default the struct already holds, so leaving the key out changes nothing.
  colours.fogStart = OptionalFloat(object, at, "fogStart", 0.0f, 1000.0f, colours.fogStart);
  colours.fogEnd = OptionalFloat(object, at, "fogEnd", 0.0f, 1000.0f, colours.fogEnd);
  // Compared after the fallbacks are in, so a file that gives only fogStart is held against the
  // default fogEnd. A start of 80 with an end of 60 fails; equal values pass.
  if (colours.fogEnd < colours.fogStart) Fail(Join(at, "fogEnd"), "expected fogEnd >= fogStart");
  return colours;
}

// The fields a box shares with doors and platforms.
ArenaBox ReadBoxFields(const json& object, const std::string& at) {
  // Checked before any lookup: a bare number in the list would otherwise be reported as lacking
  // "centre" and not as the wrong type.
  ExpectObject(object, at);
  ArenaBox box;
  box.name = OptionalString(object, at, "name", "");
  box.centre = ReadPosition(object, at, "centre");
  // Each side needs a positive length, so a flat box with a height of 0 is refused.
  box.size = ReadVec3(object, at, "size", 0.01f, kMaxArenaExtent);
  box.yawDegrees = OptionalFloat(object, at, "yaw", -360.0f, 360.0f, 0.0f);
  box.colour = ReadColour(object, at, "colour");
  box.layer = OptionalString(object, at, "layer", "Default");
  // Leaving the key out gives "Default", but writing it as an empty string is a fault.
  if (box.layer.empty()) Fail(Join(at, "layer"), "expected a non-empty layer name");
  return box;
}

// `walkable` is read here and not with the shared fields, since ReadPlatform sets it by itself and
// ReadDoor does not take it from the file.
ArenaBox ReadBox(const json& object, const std::string& at) {
  ArenaBox box = ReadBoxFields(object, at);
  box.walkable = OptionalBool(object, at, "walkable", false);
  return box;
}

ArenaCylinder ReadCylinder(const json& object, const std::string& at) {
  ExpectObject(object, at);
  ArenaCylinder cylinder;
  cylinder.name = OptionalString(object, at, "name", "");
  cylinder.centre = ReadPosition(object, at, "centre");
  // Half the limit of a box's side, so that the diameter stays within the same extent.
  cylinder.radius = ReadFloat(object, at, "radius", 0.01f, kMaxArenaExtent / 2);
  cylinder.height = ReadFloat(object, at, "height", 0.01f, kMaxArenaExtent);
  cylinder.colour = ReadColour(object, at, "colour");
  cylinder.layer = OptionalString(object, at, "layer", "Default");
  // The comparison is exact, so "Cone" with a capital is refused, while an absent key means a
  // cylinder.
  const std::string shape = OptionalString(object, at, "shape", "cylinder");
  if (shape == "cylinder") {
    cylinder.shape = ArenaCylinderShape::Cylinder;
  } else if (shape == "cone") {
    cylinder.shape = ArenaCylinderShape::Cone;
  } else {
    Fail(Join(at, "shape"), fmt::format("expected \"cylinder\" or \"cone\", found \"{}\"", shape));
  }
  return cylinder;
}

ArenaSpawn ReadSpawn(const json& object, const std::string& at) {
  ExpectObject(object, at);
  ArenaSpawn spawn;
  spawn.position = ReadPosition(object, at, "position");
  spawn.yawDegrees = OptionalFloat(object, at, "yaw", -360.0f, 360.0f, 0.0f);
  return spawn;
}

ArenaDoor ReadDoor(const json& object, const std::string& at) {
  ArenaDoor door;
  door.box = ReadBoxFields(object, at);
  const json& index = Require(object, at, "index");
  const std::string indexAt = Join(at, "index");
  // A number written as 2.0 is not an integer to the JSON library and is refused. The range is
  // checked in 64 bits before narrowing to int, where 4294967297 could turn into 1.
  if (!index.is_number_integer() || index.get<std::int64_t>() < 1 ||
      index.get<std::int64_t>() > kBridgeDoorCount) {
    Fail(indexAt, fmt::format("expected an integer 1..{}", kBridgeDoorCount));
  }
  door.index = index.get<int>();
  const json& opens = Require(object, at, "opens");
  const std::string opensAt = Join(at, "opens");
  // `opens` is an object inside the door, so its path is carried on and a fault reads
  // "doors[2].opens.slideUp".
  ExpectObject(opens, opensAt);
  door.openHeight = ReadFloat(opens, opensAt, "slideUp", 0.1f, 50.0f);
  door.openSeconds = ReadFloat(opens, opensAt, "seconds", 0.05f, 60.0f);
  return door;
}

ArenaPlatform ReadPlatform(const json& object, const std::string& at) {
  ArenaPlatform platform;
  platform.box = ReadBoxFields(object, at);
  // Set whatever the file says; a `walkable` key on a platform is not read.
  platform.box.walkable = true;
  platform.speed = ReadFloat(object, at, "speed", 0.01f, 50.0f);
  const json& path = RequireArray(object, at, "path");
  const std::string pathAt = Join(at, "path");
  // Two points are the least that make a stretch to travel along.
  if (path.size() < 2) Fail(pathAt, "expected at least 2 points");
  for (std::size_t i = 0; i < path.size(); ++i) {
    platform.path.push_back(AsVec3(path[i], ItemPath(pathAt, i), -kMaxCoordinate, kMaxCoordinate));
  }
  return platform;
}

ArenaProp ReadProp(const json& object, const std::string& at) {
  ExpectObject(object, at);
  ArenaProp prop;
  // This step asks only for a non-empty text and does not compare it with a list of known kinds.
  prop.kind = ReadString(object, at, "kind");
  prop.position = ReadPosition(object, at, "position");
  prop.yawDegrees = OptionalFloat(object, at, "yaw", -360.0f, 360.0f, 0.0f);
  prop.scale = OptionalFloat(object, at, "scale", 0.01f, 100.0f, 1.0f);
  return prop;
}

// Items keep the file's order, and each is read under its own indexed path. The first bad item
// throws, which drops the list built so far.
template <typename T, typename ReadOne>
std::vector<T> ReadList(const json& array, const std::string& at, ReadOne readOne) {
  std::vector<T> items;
  items.reserve(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) items.push_back(readOne(array[i], ItemPath(at, i)));
  return items;
}

// Name, colours, boxes, cover points, crate points and player spawns must be present; cylinders,
// doors, platforms and props may be left out and then come back empty. A required list may itself
// be empty as far as this step goes. Keys that no reader asks for are ignored. The order of
// reading decides which fault is reported: with a bad colour and a bad box, the colour is named.
ArenaLayout ReadLayout(const json& root) {
  ExpectObject(root, "top level");
  ArenaLayout layout;
  layout.name = ReadString(root, "", "name");
  layout.colours = ReadColours(Require(root, "", "colours"), "colours");
  layout.boxes = ReadList<ArenaBox>(RequireArray(root, "", "boxes"), "boxes", ReadBox);
  layout.cylinders = ReadList<ArenaCylinder>(OptionalArray(root, "", "cylinders"), "cylinders", ReadCylinder);
  // Fixes the bounds of AsVec3 to give it the two-argument form that ReadList calls.
  auto readPoint = [](const json& value, const std::string& at) {
    return AsVec3(value, at, -kMaxCoordinate, kMaxCoordinate);
  };
  layout.coverPoints = ReadList<glm::vec3>(RequireArray(root, "", "coverPoints"), "coverPoints", readPoint);
  layout.cratePoints = ReadList<glm::vec3>(RequireArray(root, "", "cratePoints"), "cratePoints", readPoint);
  layout.playerSpawns =
      ReadList<ArenaSpawn>(RequireArray(root, "", "playerSpawns"), "playerSpawns", ReadSpawn);
  layout.doors = ReadList<ArenaDoor>(OptionalArray(root, "", "doors"), "doors", ReadDoor);
  layout.platforms = ReadList<ArenaPlatform>(OptionalArray(root, "", "platforms"), "platforms", ReadPlatform);
  layout.props = ReadList<ArenaProp>(OptionalArray(root, "", "props"), "props", ReadProp);
  return layout;
}

// The file's text as a JSON document (size and depth bounded); a fault is logged with its place.
std::optional<json> ParseDocument(std::string_view text, std::string_view fileName) {
  engine::data::JsonParse parsed = engine::data::ParseJson(text);
  if (parsed) return std::move(parsed.document);
  engine::Log::Errorf("arena {}: {}; arena not loaded", engine::LogValue(fileName),
                      engine::LogValue(parsed.error));
  return std::nullopt;
}

}  // namespace

// Only builds the path and does not look at the disk: "data" and "Bridge" give
// data/arenas/Bridge.json.
std::filesystem::path ArenaFilePath(const std::filesystem::path& contentDir, std::string_view name) {
  return contentDir / "arenas" / (std::string(name) + ".json");
}

// 64-bit FNV-1a: each byte is mixed in by exclusive-or and then multiplied, with overflow wrapping
// as unsigned arithmetic does. Empty text gives the start value.
std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xE9 is negative and without the cast would flip the
    // upper bits of the hash too, so the result would depend on the platform.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Opens no file: `fileName` serves the log lines and the stem given to validation.
std::optional<ArenaLayout> ParseArenaLayout(std::string_view text, std::string_view fileName) {
  const std::optional<json> root = ParseDocument(text, fileName);
  if (!root) return std::nullopt;
  ArenaLayout layout;
  // The readers' exceptions end here; a LayoutFault becomes a log line and an empty result, so
  // callers need no handler for it.
  try {
    layout = ReadLayout(*root);
  } catch (const LayoutFault& fault) {
    engine::Log::Errorf("arena {}: {}: {}; arena not loaded", engine::LogValue(fileName),
                        engine::LogValue(fault.field), engine::LogValue(fault.problem));
    return std::nullopt;
  } catch (const json::exception& error) {
    // The readers check every type before converting, so this is a fault of theirs, not of the file.
    engine::Log::Errorf("arena {}: unreadable ({}); arena not loaded", engine::LogValue(fileName),
                        engine::LogValue(error.what()));
    return std::nullopt;
  }
  // Cuts at the last dot, so "Bridge.json" gives "Bridge". Without a dot rfind returns npos and
  // the whole name is kept.
  const std::string_view stem = fileName.substr(0, fileName.rfind('.'));
  // Runs only after each field has passed its own check, so validation gets a completely read
  // layout.
  if (const std::optional<LayoutFault> fault = ValidateArenaLayout(layout, stem)) {
    engine::Log::Errorf("arena {}: {}: {}; arena not loaded", engine::LogValue(fileName),
                        engine::LogValue(fault->field), engine::LogValue(fault->problem));
    return std::nullopt;
  }
  // The text is hashed and not the values, so a change of spacing alone gives another hash. It is
  // set last, on an accepted layout.
  layout.contentHash = Fnv1a64(text);
  engine::Log::Infof("arena {}: {} boxes, {} cover points, {} crate points, {} player spawns",
                     engine::LogValue(fileName), layout.boxes.size(), layout.coverPoints.size(),
                     layout.cratePoints.size(), layout.playerSpawns.size());
  return layout;
}

std::optional<ArenaLayout> LoadArenaLayout(const std::filesystem::path& file) {
  const std::string fileName = file.filename().string();
  // Binary mode keeps line endings as they are stored, so the content hash covers the file's own
  // bytes on each platform.
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    engine::Log::Errorf("arena {}: cannot open {}; arena not loaded", engine::LogValue(fileName),
                        engine::LogValue(file.string()));
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  // The string from `bytes.str()` is a temporary that lives until the call ends, long enough for
  // the view ParseArenaLayout takes of it.
  return ParseArenaLayout(bytes.str(), fileName);
}

}  // namespace game
