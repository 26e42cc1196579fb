#pragma once
// The heavy-fight arena and its fixed motions, generated from their rules: the 32-bit random
// stream, the 300 obstacle boxes, the enemies' spawn rings and the player's loop. Plain data, no
// engine objects; heavy_fight.cpp builds the scene from it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace heavyfight {

// state = 1664525 * state + 1013904223 (mod 2^32); each draw uses the top 24 bits.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  double Unit();                         // [0, 1)
  std::uint32_t Index(std::uint32_t n);  // [0, n)

 private:
  std::uint32_t Next24();
  std::uint32_t state_;
};

// A box standing on the floor: footprint [x0, x1] x [z0, z1] (metres), from y = 0 up to height.
struct Box {
  double x0 = 0, z0 = 0, x1 = 0, z1 = 0, height = 0;
};

struct Layout {
  Box floor;  // its top at y = 0, 1 m thick (height is the thickness)
  std::vector<Box> walls;
  std::vector<Box> obstacles;
  int tries = 0;  // candidate boxes drawn until the obstacles were complete
};

inline constexpr std::uint32_t kLayoutSeed = 20261223;
inline constexpr std::uint32_t kProjectileSeed = 7;
inline constexpr int kObstacles = 300;
inline constexpr double kLoopLength = 208;  // metres
inline constexpr double kRingCentreX = -26, kRingCentreZ = -26;

Layout GenerateLayout(std::uint32_t seed = kLayoutSeed);

struct Spawn {
  glm::vec3 feet{0.f};
  glm::vec3 facing{0.f, 0.f, 1.f};  // horizontal unit vector towards the rings' centre
};
// Enemies on rings of radius 8, 6, 4 and 2 m around the loop's start corner, each ring holding
// floor(2 pi r / 2) of them, evenly spaced. Empty when `count` does not fit (the rings hold 61).
std::vector<Spawn> EnemySpawns(int count);
int EnemiesOnRing(int ring);  // ring 0 is the outermost (8 m)
int MaxEnemies();

// The player's feet at physics frame `frame`: 4 m/s along (-26,-26) -> (26,-26) -> (26,26) ->
// (-26,26) -> back.
glm::vec3 PlayerFeet(int frame);

// Reads the arena file and tells the first difference from `layout` and `spawns` (to 1e-6 m);
// nothing when they agree.
std::optional<std::string> CompareWithFile(const std::string& path, const Layout& layout,
                                           const std::vector<Spawn>& spawns);

}  // namespace heavyfight
