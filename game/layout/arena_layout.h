#pragma once
// The plain data of one arena layout (content/arenas/<Name>.json): static boxes and cylinders, the
// cover, crate and spawn points, doors, platforms and props, with the fixed heights and counts every
// layout is held to. Reading a file is arena_file.h's job; checking a layout, arena_validation.h's.
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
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

inline constexpr float kCoverPointHeight = 0.5f;  // metres above the ground
inline constexpr float kPointClearance = 0.6f;    // metres from any obstacle to a point
inline constexpr float kPointSpacing = 1.0f;      // metres between any two points, on the ground
inline constexpr float kMaxArenaExtent = 200.0f;  // metres: the widest walkable ground, and the largest solid
inline constexpr int kMinCoverPoints = 23;
inline constexpr int kMinCratePoints = 20;
inline constexpr int kMinPlayerSpawns = 2;
inline constexpr int kBridgeDoorCount = 5;

}  // namespace game
