#pragma once
// Arena layout files (content/arenas/<Name>.json): the plain data of one arena, its loader with the
// validation every arena must pass, the walkable geometry for the navigation mesh builder and a
// top-down text map. Building scene objects from a layout is the arena builder's job, not this file's.
#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Colours are screen (sRGB) colours, each channel 0..1, used as they are.
struct ArenaColours {
  glm::vec3 sky{0.5f, 0.6f, 0.7f};
  glm::vec3 fog{0.5f, 0.5f, 0.5f};
  glm::vec3 ambient{0.3f, 0.3f, 0.3f};
  float fogStart = 20.0f;  // metres from the camera
  float fogEnd = 90.0f;    // metres from the camera
};

// A static box turned about +Y. Floors, bridge decks and stair steps are `walkable` (their top face is
// ground); everything else is an obstacle.
struct ArenaBox {
  std::string name;         // optional, used in messages
  glm::vec3 centre{0.0f};   // metres, the middle of the box
  glm::vec3 size{1.0f};     // metres, full extents before the turn
  float yawDegrees = 0.0f;  // degrees about +Y
  glm::vec3 colour{0.7f};
  std::string layer = "Default";
  bool walkable = false;
};

enum class ArenaCylinderShape { Cylinder, Cone };

// An upright round obstacle (tree trunk, pillar, urn). Collision and the checks here use the full
// cylinder of `radius`; a cone only looks pointed.
struct ArenaCylinder {
  std::string name;
  glm::vec3 centre{0.0f};  // metres, the middle of the cylinder
  float radius = 0.5f;     // metres
  float height = 1.0f;     // metres
  glm::vec3 colour{0.7f};
  std::string layer = "Default";
  ArenaCylinderShape shape = ArenaCylinderShape::Cylinder;
};

struct ArenaSpawn {
  glm::vec3 position{0.0f};  // metres, on the ground
  float yawDegrees = 0.0f;   // degrees about +Y, 0 faces +Z
};

// A door of the Bridge sequence: a box that slides up by `openHeight` over `openSeconds` when its turn
// comes. Doors move, so they are not part of the static walkable geometry.
struct ArenaDoor {
  int index = 1;  // 1..5, the order in which the doors open
  ArenaBox box;
  float openHeight = 3.0f;   // metres
  float openSeconds = 2.0f;  // seconds of game time
};

struct ArenaPlatform {
  ArenaBox box;                 // the platform at its first path point
  std::vector<glm::vec3> path;  // metres, positions of the box centre; at least two
  float speed = 2.0f;           // metres per second
};

// Decoration without collision (skulls, torches, banners): drawn by kind.
struct ArenaProp {
  std::string kind;
  glm::vec3 position{0.0f};  // metres
  float yawDegrees = 0.0f;
  float scale = 1.0f;
};

struct ArenaLayout {
  std::string name;
  ArenaColours colours;
  std::vector<ArenaBox> boxes;
  std::vector<ArenaCylinder> cylinders;
  std::vector<glm::vec3> coverPoints;  // where an enemy crouches, kCoverPointHeight above the ground
  std::vector<glm::vec3> cratePoints;  // on the ground
  std::vector<ArenaSpawn> playerSpawns;
  std::vector<ArenaDoor> doors;
  std::vector<ArenaPlatform> platforms;
  std::vector<ArenaProp> props;
  std::uint64_t contentHash = 0;  // FNV-1a of the file's bytes; keys the navigation mesh cache
};

inline constexpr float kCoverPointHeight = 0.5f;   // metres above the ground
inline constexpr float kCoverSightRaise = 1.0f;    // metres from a cover point up to the enemy's sight
inline constexpr float kTargetChestHeight = 1.4f;  // metres above the ground of a standing player
inline constexpr float kPointClearance = 0.6f;     // metres from any obstacle to a point
inline constexpr float kPointSpacing = 1.0f;       // metres between any two points, on the ground
inline constexpr int kMinCoverPoints = 23;
inline constexpr int kMinCratePoints = 20;
inline constexpr int kMinPlayerSpawns = 2;
inline constexpr int kBridgeDoorCount = 5;

// content/arenas/<name>.json under `contentDir`.
std::filesystem::path ArenaFilePath(const std::filesystem::path& contentDir, std::string_view name);

// 64-bit FNV-1a of `bytes`.
std::uint64_t Fnv1a64(std::string_view bytes);

// Reads and validates an arena file. On any fault writes one error line naming the file, the field
// and what is wrong, and returns nullopt. Checks the fields and their types, the minimum counts, the
// Bridge door sequence, and that every point stands on walkable ground, outside every obstacle, at
// least kPointClearance from it, on ground connected to the first player spawn, and at least
// kPointSpacing from every other point.
std::optional<ArenaLayout> LoadArenaLayout(const std::filesystem::path& file);

// Same as LoadArenaLayout for text already in memory; `fileName` is used in messages.
std::optional<ArenaLayout> ParseArenaLayout(std::string_view text, std::string_view fileName);

// Static geometry for a navigation mesh builder: every walkable box and obstacle as closed solids
// (cylinders as 8-sided prisms), each triangle ordered so that (v1 - v0) x (v2 - v0) points out of
// its solid, upwards on the tops, as Recast expects when it picks walkable slopes. `walkableTriangle[i]` is 1
// for triangles of walkable boxes and 0 for obstacles, so a builder can mark obstacle tops unwalkable. Doors
// and platforms move and are left out.
struct WalkableGeometry {
  std::vector<glm::vec3> vertices;             // metres
  std::vector<std::uint32_t> indices;          // three per triangle
  std::vector<std::uint8_t> walkableTriangle;  // one per triangle
};
WalkableGeometry WalkableTriangles(const ArenaLayout& layout);

// Whether a walker of `walkerRadius` metres can get from the first player spawn to each spawn (the
// first counts when it stands in the open). Doors are open for this. A radius of half the narrowest
// corridor width tells whether the main spaces are joined by corridors at least that wide.
std::vector<bool> SpawnsReachable(const ArenaLayout& layout, float walkerRadius);

// Cover meaningfulness: a point passes when, in some direction, a standing target's chest on open
// ground within kCoverSearchRange is hidden from the point by an obstacle close in front of it but
// seen from the point raised by kCoverSightRaise.
inline constexpr float kCoverSearchRange = 25.0f;  // metres
inline constexpr float kCoverNearRange = 2.5f;     // metres: the blocker must be this close
struct CoverSightResult {
  bool passes = false;
  glm::vec3 target{0.0f};  // chest of the first target found, when it passes
};
std::vector<CoverSightResult> CheckCoverSight(const ArenaLayout& layout);

// Top-down map, +Z up and +X right, one character per `cell` metres:
// ' ' no ground, '.' ground, ':' raised ground, '=' low obstacle (up to 1.3 m above its ground),
// '#' tall obstacle, 'o' round obstacle, 'D' door, 'P' platform, 'C' cover, 'x' crate, 'S' spawn.
std::string AsciiMap(const ArenaLayout& layout, float cell);

}  // namespace game
