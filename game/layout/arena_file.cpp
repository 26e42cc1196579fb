#include "game/layout/arena_file.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>

#include "engine/core/log.h"
#include "engine/data/json_reader.h"

namespace game {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Reading the JSON: every failure carries the field path ("doors[2].index") and what was wrong.

struct LayoutError {
  std::string field;
  std::string problem;
};

[[noreturn]] void Fail(std::string field, std::string problem) {
  throw LayoutError{std::move(field), std::move(problem)};
}

std::string Join(std::string_view at, std::string_view key) {
  return at.empty() ? std::string(key) : fmt::format("{}.{}", at, key);
}

std::string Item(std::string_view at, std::size_t i) {
  return fmt::format("{}[{}]", at, i);
}

constexpr float kMaxCoordinate = 150.0f;  // metres from the origin
constexpr float kMaxExtent = 200.0f;      // metres: the largest arena the checks accept

const json* Find(const json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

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
  static const json empty = json::array();
  const json* value = Find(object, key);
  if (value == nullptr) return empty;
  if (!value->is_array()) Fail(Join(at, key), "expected an array");
  return *value;
}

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

float OptionalFloat(const json& object, std::string_view at, std::string_view key, float lo, float hi,
                    float fallback) {
  const json* value = Find(object, key);
  return value == nullptr ? fallback : AsFloat(*value, Join(at, key), lo, hi);
}

glm::vec3 AsVec3(const json& value, const std::string& at, float lo, float hi) {
  if (!value.is_array() || value.size() != 3) Fail(at, "expected an array of 3 numbers");
  glm::vec3 v;
  for (int i = 0; i < 3; ++i)
    v[i] = AsFloat(value[static_cast<std::size_t>(i)], Item(at, static_cast<std::size_t>(i)), lo, hi);
  return v;
}

glm::vec3 ReadVec3(const json& object, std::string_view at, std::string_view key, float lo, float hi) {
  return AsVec3(Require(object, at, key), Join(at, key), lo, hi);
}

glm::vec3 ReadPosition(const json& object, std::string_view at, std::string_view key) {
  return ReadVec3(object, at, key, -kMaxCoordinate, kMaxCoordinate);
}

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
  colours.fogStart = OptionalFloat(object, at, "fogStart", 0.0f, 1000.0f, colours.fogStart);
  colours.fogEnd = OptionalFloat(object, at, "fogEnd", 0.0f, 1000.0f, colours.fogEnd);
  if (colours.fogEnd < colours.fogStart) Fail(Join(at, "fogEnd"), "expected fogEnd >= fogStart");
  return colours;
}

// The fields a box shares with doors and platforms.
ArenaBox ReadBoxFields(const json& object, const std::string& at) {
  ExpectObject(object, at);
  ArenaBox box;
  box.name = OptionalString(object, at, "name", "");
  box.centre = ReadPosition(object, at, "centre");
  box.size = ReadVec3(object, at, "size", 0.01f, kMaxExtent);
  box.yawDegrees = OptionalFloat(object, at, "yaw", -360.0f, 360.0f, 0.0f);
  box.colour = ReadColour(object, at, "colour");
  box.layer = OptionalString(object, at, "layer", "Default");
  if (box.layer.empty()) Fail(Join(at, "layer"), "expected a non-empty layer name");
  return box;
}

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
  cylinder.radius = ReadFloat(object, at, "radius", 0.01f, kMaxExtent / 2);
  cylinder.height = ReadFloat(object, at, "height", 0.01f, kMaxExtent);
  cylinder.colour = ReadColour(object, at, "colour");
  cylinder.layer = OptionalString(object, at, "layer", "Default");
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
  if (!index.is_number_integer() || index.get<std::int64_t>() < 1 ||
      index.get<std::int64_t>() > kBridgeDoorCount) {
    Fail(indexAt, fmt::format("expected an integer 1..{}", kBridgeDoorCount));
  }
  door.index = index.get<int>();
  const json& opens = Require(object, at, "opens");
  const std::string opensAt = Join(at, "opens");
  ExpectObject(opens, opensAt);
  door.openHeight = ReadFloat(opens, opensAt, "slideUp", 0.1f, 50.0f);
  door.openSeconds = ReadFloat(opens, opensAt, "seconds", 0.05f, 60.0f);
  return door;
}

ArenaPlatform ReadPlatform(const json& object, const std::string& at) {
  ArenaPlatform platform;
  platform.box = ReadBoxFields(object, at);
  platform.box.walkable = true;
  platform.speed = ReadFloat(object, at, "speed", 0.01f, 50.0f);
  const json& path = RequireArray(object, at, "path");
  const std::string pathAt = Join(at, "path");
  if (path.size() < 2) Fail(pathAt, "expected at least 2 points");
  for (std::size_t i = 0; i < path.size(); ++i) {
    platform.path.push_back(AsVec3(path[i], Item(pathAt, i), -kMaxCoordinate, kMaxCoordinate));
  }
  return platform;
}

ArenaProp ReadProp(const json& object, const std::string& at) {
  ExpectObject(object, at);
  ArenaProp prop;
  prop.kind = ReadString(object, at, "kind");
  prop.position = ReadPosition(object, at, "position");
  prop.yawDegrees = OptionalFloat(object, at, "yaw", -360.0f, 360.0f, 0.0f);
  prop.scale = OptionalFloat(object, at, "scale", 0.01f, 100.0f, 1.0f);
  return prop;
}

template <typename T, typename ReadOne>
std::vector<T> ReadList(const json& array, const std::string& at, ReadOne readOne) {
  std::vector<T> items;
  items.reserve(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) items.push_back(readOne(array[i], Item(at, i)));
  return items;
}

ArenaLayout ReadLayout(const json& root) {
  ExpectObject(root, "top level");
  ArenaLayout layout;
  layout.name = ReadString(root, "", "name");
  layout.colours = ReadColours(Require(root, "", "colours"), "colours");
  layout.boxes = ReadList<ArenaBox>(RequireArray(root, "", "boxes"), "boxes", ReadBox);
  layout.cylinders = ReadList<ArenaCylinder>(OptionalArray(root, "", "cylinders"), "cylinders", ReadCylinder);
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

// ---------------------------------------------------------------------------------------------
// Geometry: boxes turned about +Y, upright cylinders, segments against both.

constexpr float kStepHeight = 0.45f;   // metres a walker climbs without jumping
constexpr float kBodyHeight = 1.8f;    // metres of head room a walker needs
constexpr float kWalkerRadius = 0.3f;  // metres: the narrowest body that must reach every point
constexpr float kGroundTolerance = 0.05f;
constexpr float kLowObstacleHeight = 1.3f;  // metres: the map draws anything lower as low cover
constexpr float kGridCell = 0.25f;          // metres

float Radians(float degrees) {
  return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Turning by yaw takes local +Z towards world +X (+Y up, left-handed).
glm::vec3 ToLocal(const ArenaBox& box, glm::vec3 world) {
  const glm::vec3 d = world - box.centre;
  const float c = std::cos(Radians(box.yawDegrees));
  const float s = std::sin(Radians(box.yawDegrees));
  return {c * d.x - s * d.z, d.y, s * d.x + c * d.z};
}

glm::vec3 ToWorld(const ArenaBox& box, glm::vec3 local) {
  const float c = std::cos(Radians(box.yawDegrees));
  const float s = std::sin(Radians(box.yawDegrees));
  return box.centre + glm::vec3{c * local.x + s * local.z, local.y, -s * local.x + c * local.z};
}

float BoxTop(const ArenaBox& box) {
  return box.centre.y + box.size.y / 2;
}
float BoxBottom(const ArenaBox& box) {
  return box.centre.y - box.size.y / 2;
}

// Horizontal distance from (x, z) to the box's footprint; 0 inside it.
float FootprintDistance(const ArenaBox& box, float x, float z) {
  const glm::vec3 local = ToLocal(box, {x, box.centre.y, z});
  const float dx = std::max(std::abs(local.x) - box.size.x / 2, 0.0f);
  const float dz = std::max(std::abs(local.z) - box.size.z / 2, 0.0f);
  return std::sqrt(dx * dx + dz * dz);
}

float FootprintDistance(const ArenaCylinder& cylinder, float x, float z) {
  const float d = std::hypot(x - cylinder.centre.x, z - cylinder.centre.z);
  return std::max(d - cylinder.radius, 0.0f);
}

bool Inside(const ArenaBox& box, glm::vec3 point) {
  const glm::vec3 local = ToLocal(box, point);
  const glm::vec3 half = box.size / 2.0f;
  return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
}

bool Inside(const ArenaCylinder& cylinder, glm::vec3 point) {
  return FootprintDistance(cylinder, point.x, point.z) <= 0.0f &&
         std::abs(point.y - cylinder.centre.y) < cylinder.height / 2;
}

// Clips [t0, t1] against lo <= start + t * delta <= hi. False when nothing is left.
bool ClipSlab(float start, float delta, float lo, float hi, float& t0, float& t1) {
  if (std::abs(delta) < 1e-9f) return start >= lo && start <= hi;
  float enter = (lo - start) / delta;
  float leave = (hi - start) / delta;
  if (enter > leave) std::swap(enter, leave);
  t0 = std::max(t0, enter);
  t1 = std::min(t1, leave);
  return t0 <= t1;
}

// Parameter 0..1 where the segment a→b first enters the solid, if it does.
std::optional<float> SegmentHit(const ArenaBox& box, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 la = ToLocal(box, a);
  const glm::vec3 delta = ToLocal(box, b) - la;
  const glm::vec3 half = box.size / 2.0f;
  float t0 = 0.0f;
  float t1 = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (!ClipSlab(la[axis], delta[axis], -half[axis], half[axis], t0, t1)) return std::nullopt;
  }
  return t0;
}

std::optional<float> SegmentHit(const ArenaCylinder& cylinder, glm::vec3 a, glm::vec3 b) {
  float t0 = 0.0f;
  float t1 = 1.0f;
  const float half = cylinder.height / 2;
  if (!ClipSlab(a.y, b.y - a.y, cylinder.centre.y - half, cylinder.centre.y + half, t0, t1))
    return std::nullopt;
  const glm::vec2 start{a.x - cylinder.centre.x, a.z - cylinder.centre.z};
  const glm::vec2 delta{b.x - a.x, b.z - a.z};
  const float qa = glm::dot(delta, delta);
  const float qb = 2.0f * glm::dot(start, delta);
  const float qc = glm::dot(start, start) - cylinder.radius * cylinder.radius;
  if (qa < 1e-12f) return qc <= 0.0f ? std::optional<float>(t0) : std::nullopt;
  const float discriminant = qb * qb - 4.0f * qa * qc;
  if (discriminant < 0.0f) return std::nullopt;
  const float root = std::sqrt(discriminant);
  t0 = std::max(t0, (-qb - root) / (2.0f * qa));
  t1 = std::min(t1, (-qb + root) / (2.0f * qa));
  if (t0 > t1) return std::nullopt;
  return t0;
}

// Whether the solid stands in the way of a walker on ground at height `ground`. Walkable boxes are
// steps when their top is within step height.
bool BlocksWalker(const ArenaBox& box, float ground) {
  const float climbable = box.walkable ? kStepHeight : kGroundTolerance;
  return BoxTop(box) > ground + climbable && BoxBottom(box) < ground + kBodyHeight;
}

bool BlocksWalker(const ArenaCylinder& cylinder, float ground) {
  const float half = cylinder.height / 2;
  return cylinder.centre.y + half > ground + kGroundTolerance &&
         cylinder.centre.y - half < ground + kBodyHeight;
}

struct Bounds2 {
  float minX = std::numeric_limits<float>::max();
  float minZ = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest();
  float maxZ = std::numeric_limits<float>::lowest();
  void Add(float x, float z) {
    minX = std::min(minX, x);
    minZ = std::min(minZ, z);
    maxX = std::max(maxX, x);
    maxZ = std::max(maxZ, z);
  }
  bool Empty() const { return minX > maxX; }
};

Bounds2 FootprintBounds(const ArenaBox& box, float grow) {
  Bounds2 bounds;
  for (float sx : {-0.5f, 0.5f}) {
    for (float sz : {-0.5f, 0.5f}) {
      const glm::vec3 corner = ToWorld(box, {sx * box.size.x, 0.0f, sz * box.size.z});
      bounds.Add(corner.x - grow, corner.z - grow);
      bounds.Add(corner.x + grow, corner.z + grow);
    }
  }
  return bounds;
}

Bounds2 FootprintBounds(const ArenaCylinder& cylinder, float grow) {
  Bounds2 bounds;
  const float r = cylinder.radius + grow;
  bounds.Add(cylinder.centre.x - r, cylinder.centre.z - r);
  bounds.Add(cylinder.centre.x + r, cylinder.centre.z + r);
  return bounds;
}

// ---------------------------------------------------------------------------------------------
// The walk grid: walkable surfaces sampled on a square grid, with the cells a walker's body does
// not fit marked blocked, and a flood from the first spawn marking what can be reached.

struct CellSurfaces {
  static constexpr int kMax = 4;
  std::array<float, kMax> height{};
  std::array<bool, kMax> blocked{};
  std::array<bool, kMax> reached{};
  int count = 0;
};

class WalkGrid {
 public:
  explicit WalkGrid(const ArenaLayout& layout, float walkerRadius = kWalkerRadius)
      : walkerRadius_(walkerRadius) {
    for (const ArenaBox& box : layout.boxes) {
      if (!box.walkable) continue;
      const Bounds2 b = FootprintBounds(box, 0.0f);
      bounds_.Add(b.minX, b.minZ);
      bounds_.Add(b.maxX, b.maxZ);
    }
    if (bounds_.Empty()) return;
    width_ = static_cast<int>(std::ceil((bounds_.maxX - bounds_.minX) / kGridCell)) + 1;
    depth_ = static_cast<int>(std::ceil((bounds_.maxZ - bounds_.minZ) / kGridCell)) + 1;
    cells_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_));
    for (const ArenaBox& box : layout.boxes) {
      if (box.walkable) AddSurface(box);
    }
    for (const ArenaBox& box : layout.boxes) MarkBlocked(box);
    for (const ArenaCylinder& cylinder : layout.cylinders) MarkBlocked(cylinder);
  }

  bool Empty() const { return cells_.empty(); }

  // The cell and surface index of the ground at height `ground` under (x, z), if there is one.
  std::optional<std::pair<int, int>> Find(float x, float z, float ground) const {
    const int cell = CellAt(x, z);
    if (cell < 0) return std::nullopt;
    const CellSurfaces& surfaces = cells_[static_cast<std::size_t>(cell)];
    for (int i = 0; i < surfaces.count; ++i) {
      if (std::abs(surfaces.height[static_cast<std::size_t>(i)] - ground) <= kGroundTolerance) {
        return std::pair{cell, i};
      }
    }
    return std::nullopt;
  }

  void Flood(int startCell, int startSurface) {
    std::vector<std::pair<int, int>> open{{startCell, startSurface}};
    Surface(startCell).reached[static_cast<std::size_t>(startSurface)] = true;
    while (!open.empty()) {
      const auto [cell, surface] = open.back();
      open.pop_back();
      const float height = Surface(cell).height[static_cast<std::size_t>(surface)];
      const int cx = cell % width_;
      const int cz = cell / width_;
      for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int nx = cx + dx;
        const int nz = cz + dz;
        if (nx < 0 || nz < 0 || nx >= width_ || nz >= depth_) continue;
        const int next = nz * width_ + nx;
        CellSurfaces& n = Surface(next);
        for (int i = 0; i < n.count; ++i) {
          const auto k = static_cast<std::size_t>(i);
          if (n.blocked[k] || n.reached[k] || std::abs(n.height[k] - height) > kStepHeight) continue;
          n.reached[k] = true;
          open.emplace_back(next, i);
        }
      }
    }
  }

  bool Reached(int cell, int surface) const {
    return cells_[static_cast<std::size_t>(cell)].reached[static_cast<std::size_t>(surface)];
  }
  bool Blocked(int cell, int surface) const {
    return cells_[static_cast<std::size_t>(cell)].blocked[static_cast<std::size_t>(surface)];
  }
  const CellSurfaces& Cell(int cell) const { return cells_[static_cast<std::size_t>(cell)]; }

  int CellAt(float x, float z) const {
    if (cells_.empty()) return -1;
    const int cx = static_cast<int>(std::floor((x - bounds_.minX) / kGridCell));
    const int cz = static_cast<int>(std::floor((z - bounds_.minZ) / kGridCell));
    if (cx < 0 || cz < 0 || cx >= width_ || cz >= depth_) return -1;
    return cz * width_ + cx;
  }

 private:
  CellSurfaces& Surface(int cell) { return cells_[static_cast<std::size_t>(cell)]; }

  float CentreX(int cx) const { return bounds_.minX + (static_cast<float>(cx) + 0.5f) * kGridCell; }
  float CentreZ(int cz) const { return bounds_.minZ + (static_cast<float>(cz) + 0.5f) * kGridCell; }

  template <typename Visit>
  void ForCells(const Bounds2& b, Visit visit) {
    const int x0 = std::max(0, static_cast<int>(std::floor((b.minX - bounds_.minX) / kGridCell)));
    const int z0 = std::max(0, static_cast<int>(std::floor((b.minZ - bounds_.minZ) / kGridCell)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::floor((b.maxX - bounds_.minX) / kGridCell)));
    const int z1 = std::min(depth_ - 1, static_cast<int>(std::floor((b.maxZ - bounds_.minZ) / kGridCell)));
    for (int cz = z0; cz <= z1; ++cz) {
      for (int cx = x0; cx <= x1; ++cx) visit(cz * width_ + cx, CentreX(cx), CentreZ(cz));
    }
  }

  void AddSurface(const ArenaBox& box) {
    const float top = BoxTop(box);
    ForCells(FootprintBounds(box, 0.0f), [&](int cell, float x, float z) {
      if (FootprintDistance(box, x, z) > 0.0f) return;
      CellSurfaces& s = Surface(cell);
      for (int i = 0; i < s.count; ++i) {
        if (std::abs(s.height[static_cast<std::size_t>(i)] - top) <= kGroundTolerance) return;
      }
      if (s.count == CellSurfaces::kMax) return;
      s.height[static_cast<std::size_t>(s.count++)] = top;
    });
  }

  template <typename Solid>
  void MarkBlocked(const Solid& solid) {
    ForCells(FootprintBounds(solid, walkerRadius_), [&](int cell, float x, float z) {
      CellSurfaces& s = Surface(cell);
      if (s.count == 0 || FootprintDistance(solid, x, z) >= walkerRadius_) return;
      for (int i = 0; i < s.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (BlocksWalker(solid, s.height[k])) s.blocked[k] = true;
      }
    });
  }

  float walkerRadius_;
  Bounds2 bounds_;
  int width_ = 0;
  int depth_ = 0;
  std::vector<CellSurfaces> cells_;
};

// ---------------------------------------------------------------------------------------------
// Validation of a parsed layout: counts, doors, and where the points stand.

std::string Describe(glm::vec3 p) {
  return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
}

std::string BoxLabel(const std::vector<ArenaBox>& boxes, std::size_t i) {
  return boxes[i].name.empty() ? Item("boxes", i) : fmt::format("boxes[{}] \"{}\"", i, boxes[i].name);
}

std::string CylinderLabel(const std::vector<ArenaCylinder>& cylinders, std::size_t i) {
  return cylinders[i].name.empty() ? Item("cylinders", i)
                                   : fmt::format("cylinders[{}] \"{}\"", i, cylinders[i].name);
}

void CheckCounts(const ArenaLayout& layout) {
  auto atLeast = [](std::size_t count, int needed, std::string_view field) {
    if (count < static_cast<std::size_t>(needed)) {
      Fail(std::string(field), fmt::format("{} found, at least {} needed", count, needed));
    }
  };
  atLeast(layout.coverPoints.size(), kMinCoverPoints, "coverPoints");
  atLeast(layout.cratePoints.size(), kMinCratePoints, "cratePoints");
  atLeast(layout.playerSpawns.size(), kMinPlayerSpawns, "playerSpawns");
}

void CheckDoors(const ArenaLayout& layout) {
  std::array<bool, kBridgeDoorCount + 1> seen{};
  for (std::size_t i = 0; i < layout.doors.size(); ++i) {
    const auto index = static_cast<std::size_t>(layout.doors[i].index);
    if (seen[index]) Fail(Item("doors", i) + ".index", fmt::format("door {} appears twice", index));
    seen[index] = true;
  }
  if (layout.name == "Bridge" && layout.doors.size() != kBridgeDoorCount) {
    Fail("doors", fmt::format("expected exactly {} doors indexed 1..{}, found {}", kBridgeDoorCount,
                              kBridgeDoorCount, layout.doors.size()));
  }
}

void CheckExtent(const ArenaLayout& layout) {
  Bounds2 bounds;
  for (const ArenaBox& box : layout.boxes) {
    if (!box.walkable) continue;
    const Bounds2 b = FootprintBounds(box, 0.0f);
    bounds.Add(b.minX, b.minZ);
    bounds.Add(b.maxX, b.maxZ);
  }
  if (bounds.Empty()) Fail("boxes", "no walkable box: the arena has no ground");
  const float width = bounds.maxX - bounds.minX;
  const float depth = bounds.maxZ - bounds.minZ;
  if (width > kMaxExtent || depth > kMaxExtent) {
    Fail("boxes",
         fmt::format("walkable ground spans {:.0f} x {:.0f} m, at most {:.0f} m", width, depth, kMaxExtent));
  }
}

bool OnWalkableTop(const ArenaLayout& layout, float x, float z, float ground) {
  return std::any_of(layout.boxes.begin(), layout.boxes.end(), [&](const ArenaBox& box) {
    return box.walkable && std::abs(BoxTop(box) - ground) <= kGroundTolerance &&
           FootprintDistance(box, x, z) <= 0.0f;
  });
}

// One point standing on the ground at height `ground`; `body` is the point tested for being inside.
void CheckPoint(const ArenaLayout& layout, const WalkGrid& grid, const std::string& field, glm::vec3 point,
                float ground, glm::vec3 body) {
  const std::string where = Describe(point);
  if (!OnWalkableTop(layout, point.x, point.z, ground)) {
    Fail(field, fmt::format("{} is not above walkable ground at height {:.2f}", where, ground));
  }
  for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
    if (Inside(layout.boxes[i], body))
      Fail(field, fmt::format("{} is inside {}", where, BoxLabel(layout.boxes, i)));
  }
  for (std::size_t i = 0; i < layout.cylinders.size(); ++i) {
    if (Inside(layout.cylinders[i], body)) {
      Fail(field, fmt::format("{} is inside {}", where, CylinderLabel(layout.cylinders, i)));
    }
  }
  // Doors at rest and platforms at their first stop would hold a crate or an enemy inside them.
  for (std::size_t i = 0; i < layout.doors.size(); ++i) {
    if (Inside(layout.doors[i].box, body)) Fail(field, fmt::format("{} is inside doors[{}]", where, i));
  }
  for (std::size_t i = 0; i < layout.platforms.size(); ++i) {
    if (Inside(layout.platforms[i].box, body))
      Fail(field, fmt::format("{} is inside platforms[{}]", where, i));
  }
  for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
    const ArenaBox& box = layout.boxes[i];
    const float distance = FootprintDistance(box, point.x, point.z);
    if (BlocksWalker(box, ground) && distance < kPointClearance) {
      Fail(field, fmt::format("{} is {:.2f} m from {}, at least {:.1f} m needed", where, distance,
                              BoxLabel(layout.boxes, i), kPointClearance));
    }
  }
  for (std::size_t i = 0; i < layout.cylinders.size(); ++i) {
    const ArenaCylinder& cylinder = layout.cylinders[i];
    const float distance = FootprintDistance(cylinder, point.x, point.z);
    if (BlocksWalker(cylinder, ground) && distance < kPointClearance) {
      Fail(field, fmt::format("{} is {:.2f} m from {}, at least {:.1f} m needed", where, distance,
                              CylinderLabel(layout.cylinders, i), kPointClearance));
    }
  }
  const auto node = grid.Find(point.x, point.z, ground);
  if (!node || !grid.Reached(node->first, node->second)) {
    Fail(field, fmt::format("{} cannot be walked to from playerSpawns[0]", where));
  }
}

void CheckPoints(const ArenaLayout& layout) {
  WalkGrid grid(layout);
  const ArenaSpawn& first = layout.playerSpawns.front();
  const auto start = grid.Find(first.position.x, first.position.z, first.position.y);
  if (!start || grid.Blocked(start->first, start->second)) {
    Fail("playerSpawns[0]", fmt::format("{} is not on open walkable ground", Describe(first.position)));
  }
  grid.Flood(start->first, start->second);
  const glm::vec3 bodyRaise{0.0f, 0.1f, 0.0f};  // a ground point touches its floor; test just above it
  for (std::size_t i = 0; i < layout.playerSpawns.size(); ++i) {
    const glm::vec3 p = layout.playerSpawns[i].position;
    CheckPoint(layout, grid, Item("playerSpawns", i), p, p.y, p + bodyRaise);
  }
  for (std::size_t i = 0; i < layout.cratePoints.size(); ++i) {
    const glm::vec3 p = layout.cratePoints[i];
    CheckPoint(layout, grid, Item("cratePoints", i), p, p.y, p + bodyRaise);
  }
  for (std::size_t i = 0; i < layout.coverPoints.size(); ++i) {
    const glm::vec3 p = layout.coverPoints[i];
    CheckPoint(layout, grid, Item("coverPoints", i), p, p.y - kCoverPointHeight, p);
  }
}

// Two points closer than kPointSpacing would put a crate on a crouching enemy, or two enemies (or a
// player) in one spot.
void CheckSpacing(const ArenaLayout& layout) {
  struct Named {
    std::string field;
    glm::vec3 ground;
  };
  std::vector<Named> points;
  for (std::size_t i = 0; i < layout.playerSpawns.size(); ++i) {
    points.push_back({Item("playerSpawns", i), layout.playerSpawns[i].position});
  }
  for (std::size_t i = 0; i < layout.cratePoints.size(); ++i) {
    points.push_back({Item("cratePoints", i), layout.cratePoints[i]});
  }
  for (std::size_t i = 0; i < layout.coverPoints.size(); ++i) {
    points.push_back(
        {Item("coverPoints", i), layout.coverPoints[i] - glm::vec3{0.0f, kCoverPointHeight, 0.0f}});
  }
  for (std::size_t a = 0; a < points.size(); ++a) {
    for (std::size_t b = 0; b < a; ++b) {
      const float distance = glm::distance(points[a].ground, points[b].ground);
      if (distance < kPointSpacing) {
        Fail(points[a].field,
             fmt::format("{} is {:.2f} m from {}, at least {:.1f} m needed", Describe(points[a].ground),
                         distance, points[b].field, kPointSpacing));
      }
    }
  }
}

void Validate(const ArenaLayout& layout, std::string_view fileStem) {
  if (!fileStem.empty() && layout.name != fileStem) {
    Fail("name", fmt::format("\"{}\" does not match the file name \"{}\"", layout.name, fileStem));
  }
  CheckCounts(layout);
  CheckDoors(layout);
  CheckExtent(layout);
  CheckPoints(layout);
  CheckSpacing(layout);
}

// ---------------------------------------------------------------------------------------------
// Cover sight.

// Parameter 0..1 along a→b of the first static obstacle the segment enters, if any.
std::optional<float> FirstHit(const ArenaLayout& layout, glm::vec3 a, glm::vec3 b) {
  std::optional<float> nearest;
  auto keep = [&](std::optional<float> t) {
    if (t && (!nearest || *t < *nearest)) nearest = t;
  };
  for (const ArenaBox& box : layout.boxes) keep(SegmentHit(box, a, b));
  for (const ArenaCylinder& cylinder : layout.cylinders) keep(SegmentHit(cylinder, a, b));
  return nearest;
}

// The chest of a standing target on reachable ground that the crouching point is hidden from by an
// obstacle close in front, while the point's sight height sees it. Searched outwards along rays.
std::optional<glm::vec3> FindCoverTarget(const ArenaLayout& layout, const WalkGrid& grid, glm::vec3 point) {
  constexpr int kDirections = 48;
  constexpr float kNearest = 2.0f;  // metres: closer targets say nothing about cover
  constexpr float kStep = 0.5f;     // metres between samples along a ray
  const glm::vec3 sight = point + glm::vec3{0.0f, kCoverSightRaise, 0.0f};
  for (int d = 0; d < kDirections; ++d) {
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(d) / kDirections;
    const glm::vec2 dir{std::sin(angle), std::cos(angle)};
    for (float range = kNearest; range <= kCoverSearchRange; range += kStep) {
      const float x = point.x + dir.x * range;
      const float z = point.z + dir.y * range;
      const int cell = grid.CellAt(x, z);
      if (cell < 0) continue;
      const CellSurfaces& surfaces = grid.Cell(cell);
      for (int s = 0; s < surfaces.count; ++s) {
        if (!grid.Reached(cell, s)) continue;
        const glm::vec3 chest{x, surfaces.height[static_cast<std::size_t>(s)] + kTargetChestHeight, z};
        const auto low = FirstHit(layout, point, chest);
        if (!low || *low * range > kCoverNearRange) continue;
        if (!FirstHit(layout, sight, chest)) return chest;
      }
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Walkable geometry and the text map.

void AddQuad(WalkableGeometry& out, std::array<glm::vec3, 4> corners, glm::vec3 outward,
             std::uint8_t walkable) {
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  const glm::vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
  if (glm::dot(normal, outward) < 0.0f) std::swap(corners[1], corners[3]);
  out.vertices.insert(out.vertices.end(), corners.begin(), corners.end());
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + i);
  out.walkableTriangle.push_back(walkable);
  out.walkableTriangle.push_back(walkable);
}

void AddBox(WalkableGeometry& out, const ArenaBox& box) {
  const glm::vec3 h = box.size / 2.0f;
  auto corner = [&](float sx, float sy, float sz) { return ToWorld(box, {sx * h.x, sy * h.y, sz * h.z}); };
  const std::uint8_t walkable = box.walkable ? 1 : 0;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      std::array<glm::vec3, 4> c;
      const std::array<std::array<float, 2>, 4> square{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
      for (std::size_t k = 0; k < 4; ++k) {
        glm::vec3 s{0.0f};
        s[axis] = side;
        s[(axis + 1) % 3] = square[k][0];
        s[(axis + 2) % 3] = square[k][1];
        c[k] = corner(s.x, s.y, s.z);
      }
      glm::vec3 local{0.0f};
      local[axis] = side;
      AddQuad(out, c, ToWorld(box, local * h) - box.centre, walkable);
    }
  }
}

void AddCylinder(WalkableGeometry& out, const ArenaCylinder& cylinder) {
  constexpr int kSides = 8;
  const float half = cylinder.height / 2;
  // The prism's flat sides touch the circle, so it is never smaller than the cylinder.
  const float r = cylinder.radius / std::cos(std::numbers::pi_v<float> / kSides);
  auto ring = [&](int k, float y) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / kSides;
    return cylinder.centre + glm::vec3{r * std::cos(a), y, r * std::sin(a)};
  };
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  for (int k = 0; k < kSides; ++k) {
    const glm::vec3 a = ring(k, -half);
    const glm::vec3 b = ring(k + 1, -half);
    const glm::vec3 mid = (a + b) * 0.5f - cylinder.centre;
    AddQuad(out, {a, b, ring(k + 1, half), ring(k, half)}, {mid.x, 0.0f, mid.z}, 0);
  }
  for (float side : {-1.0f, 1.0f}) {
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (int k = 0; k < kSides; ++k) out.vertices.push_back(ring(k, side * half));
    for (std::uint32_t k = 1; k + 1 < kSides; ++k) {
      std::array<std::uint32_t, 3> tri{base, base + k, base + k + 1};
      const glm::vec3 n = glm::cross(out.vertices[tri[1]] - out.vertices[tri[0]],
                                     out.vertices[tri[2]] - out.vertices[tri[0]]);
      if (glm::dot(n, up * side) < 0.0f) std::swap(tri[1], tri[2]);
      out.indices.insert(out.indices.end(), tri.begin(), tri.end());
      out.walkableTriangle.push_back(0);
    }
  }
}

// Highest walkable top under (x, z) that is not above `below`; 0 when there is none.
float GroundBelow(const ArenaLayout& layout, float x, float z, float below) {
  float ground = std::numeric_limits<float>::lowest();
  for (const ArenaBox& box : layout.boxes) {
    if (box.walkable && BoxTop(box) <= below + kGroundTolerance && FootprintDistance(box, x, z) <= 0.0f) {
      ground = std::max(ground, BoxTop(box));
    }
  }
  return ground == std::numeric_limits<float>::lowest() ? 0.0f : ground;
}

// The map character of the cell centred on (x, z): the ground, then what stands on it. Obstacles
// within `reach` of the centre count, so thin walls show at any cell size.
char MapCell(const ArenaLayout& layout, float x, float z, float reach) {
  char c = ' ';
  float ground = std::numeric_limits<float>::lowest();
  for (const ArenaBox& box : layout.boxes) {
    if (box.walkable && FootprintDistance(box, x, z) <= 0.0f) ground = std::max(ground, BoxTop(box));
  }
  if (ground != std::numeric_limits<float>::lowest()) c = ground > 0.1f ? ':' : '.';
  for (const ArenaBox& box : layout.boxes) {
    if (box.walkable || FootprintDistance(box, x, z) >= reach) continue;
    const float under = GroundBelow(layout, x, z, BoxBottom(box) + kGroundTolerance);
    if (BoxTop(box) <= under || BoxBottom(box) >= under + kBodyHeight) continue;  // sunk or overhead
    if (c != '#') c = BoxTop(box) - under > kLowObstacleHeight ? '#' : '=';
  }
  for (const ArenaCylinder& cylinder : layout.cylinders) {
    const float bottom = cylinder.centre.y - cylinder.height / 2;
    if (FootprintDistance(cylinder, x, z) >= reach) continue;
    if (bottom >= GroundBelow(layout, x, z, bottom + kGroundTolerance) + kBodyHeight) continue;
    c = 'o';
  }
  for (const ArenaDoor& door : layout.doors) {
    if (FootprintDistance(door.box, x, z) < reach) c = 'D';
  }
  for (const ArenaPlatform& platform : layout.platforms) {
    if (FootprintDistance(platform.box, x, z) <= 0.0f) c = 'P';
  }
  return c;
}

}  // namespace

std::filesystem::path ArenaFilePath(const std::filesystem::path& contentDir, std::string_view name) {
  return contentDir / "arenas" / (std::string(name) + ".json");
}

std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::optional<ArenaLayout> ParseArenaLayout(std::string_view text, std::string_view fileName) {
  const std::string_view stem = fileName.substr(0, fileName.rfind('.'));
  engine::data::JsonParse parsed = engine::data::ParseJson(text);
  if (!parsed) {
    engine::Log::Errorf("arena {}: {}; arena not loaded", fileName, parsed.error);
    return std::nullopt;
  }
  const json root = std::move(*parsed.document);
  try {
    ArenaLayout layout = ReadLayout(root);
    Validate(layout, stem);
    layout.contentHash = Fnv1a64(text);
    engine::Log::Infof("arena {}: {} boxes, {} cover points, {} crate points, {} player spawns", fileName,
                       layout.boxes.size(), layout.coverPoints.size(), layout.cratePoints.size(),
                       layout.playerSpawns.size());
    return layout;
  } catch (const LayoutError& error) {
    engine::Log::Errorf("arena {}: {}: {}; arena not loaded", fileName, error.field, error.problem);
    return std::nullopt;
  } catch (const json::exception& error) {
    // The readers check every type before converting, so this is a fault of theirs, not of the file.
    engine::Log::Errorf("arena {}: unreadable ({}); arena not loaded", fileName, error.what());
    return std::nullopt;
  }
}

std::optional<ArenaLayout> LoadArenaLayout(const std::filesystem::path& file) {
  const std::string fileName = file.filename().string();
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    engine::Log::Errorf("arena {}: cannot open {}; arena not loaded", fileName, file.string());
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return ParseArenaLayout(bytes.str(), fileName);
}

WalkableGeometry WalkableTriangles(const ArenaLayout& layout) {
  WalkableGeometry out;
  for (const ArenaBox& box : layout.boxes) AddBox(out, box);
  for (const ArenaCylinder& cylinder : layout.cylinders) AddCylinder(out, cylinder);
  return out;
}

std::vector<bool> SpawnsReachable(const ArenaLayout& layout, float walkerRadius) {
  std::vector<bool> reachable(layout.playerSpawns.size(), false);
  if (layout.playerSpawns.empty()) return reachable;
  WalkGrid grid(layout, walkerRadius);
  const glm::vec3 first = layout.playerSpawns.front().position;
  const auto start = grid.Find(first.x, first.z, first.y);
  if (!start || grid.Blocked(start->first, start->second)) return reachable;
  grid.Flood(start->first, start->second);
  for (std::size_t i = 0; i < layout.playerSpawns.size(); ++i) {
    const glm::vec3 p = layout.playerSpawns[i].position;
    const auto node = grid.Find(p.x, p.z, p.y);
    reachable[i] = node && grid.Reached(node->first, node->second);
  }
  return reachable;
}

std::vector<CoverSightResult> CheckCoverSight(const ArenaLayout& layout) {
  std::vector<CoverSightResult> results(layout.coverPoints.size());
  if (layout.playerSpawns.empty()) return results;
  WalkGrid grid(layout);
  const glm::vec3 spawn = layout.playerSpawns.front().position;
  const auto start = grid.Find(spawn.x, spawn.z, spawn.y);
  if (!start) return results;
  grid.Flood(start->first, start->second);
  for (std::size_t p = 0; p < layout.coverPoints.size(); ++p) {
    if (const auto target = FindCoverTarget(layout, grid, layout.coverPoints[p]))
      results[p] = {true, *target};
  }
  return results;
}

std::string AsciiMap(const ArenaLayout& layout, float cell) {
  if (cell <= 0.0f) return {};
  Bounds2 bounds;
  for (const ArenaBox& box : layout.boxes) {
    const Bounds2 b = FootprintBounds(box, 0.0f);
    bounds.Add(b.minX, b.minZ);
    bounds.Add(b.maxX, b.maxZ);
  }
  if (bounds.Empty()) return {};
  const int width = static_cast<int>(std::ceil((bounds.maxX - bounds.minX) / cell));
  const int depth = static_cast<int>(std::ceil((bounds.maxZ - bounds.minZ) / cell));
  std::vector<std::string> rows(static_cast<std::size_t>(depth),
                                std::string(static_cast<std::size_t>(width), ' '));
  // Obstacles thinner than a cell still show: any that reaches into the cell marks it.
  const float reach = cell * 0.5f;
  auto at = [&](float x, float z) -> char* {
    const int cx = static_cast<int>(std::floor((x - bounds.minX) / cell));
    const int row = depth - 1 - static_cast<int>(std::floor((z - bounds.minZ) / cell));
    if (cx < 0 || row < 0 || cx >= width || row >= depth) return nullptr;
    return &rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(cx)];
  };
  for (int row = 0; row < depth; ++row) {
    for (int cx = 0; cx < width; ++cx) {
      const float x = bounds.minX + (static_cast<float>(cx) + 0.5f) * cell;
      const float z = bounds.maxZ - (static_cast<float>(row) + 0.5f) * cell;
      rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(cx)] = MapCell(layout, x, z, reach);
    }
  }
  for (const glm::vec3& p : layout.cratePoints) {
    if (char* c = at(p.x, p.z)) *c = 'x';
  }
  for (const glm::vec3& p : layout.coverPoints) {
    if (char* c = at(p.x, p.z)) *c = 'C';
  }
  for (const ArenaSpawn& s : layout.playerSpawns) {
    if (char* c = at(s.position.x, s.position.z)) *c = 'S';
  }
  std::string map;
  for (const std::string& row : rows) map += row + '\n';
  return map;
}

}  // namespace game
