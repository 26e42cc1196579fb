#pragma once
// The engine's random generator (PCG32), one per process, seedable for tests and replays.
// Integer ranges exclude the upper bound, float ranges include both ends.
#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  // a … b − 1; a when b <= a.
  static int Range(int a, int b);
  // a … b, both included (either order).
  static float Range(float a, float b);
  // 0 … 1, both included.
  static float value();
  // Uniform in the unit ball.
  static glm::vec3 insideUnitSphere();
  // The raw 32-bit draw.
  static std::uint32_t NextU32();
};

}  // namespace engine
