/*
 * Draws from one process-wide PCG32 state; ranges, floats and sphere points all go through
 * NextU32, so a draw made anywhere shifts the sequence for later callers.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {
namespace {
struct Pcg32 {
  std::uint64_t state = 0x853c49e6748fea9bULL;
  std::uint64_t inc = 0xda3e39cb94b95bdbULL;
  std::uint32_t Next() {
    std::uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    auto xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = std::uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
};
Pcg32& Generator() {
  static Pcg32 g;
  return g;
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
  Pcg32& g = Generator();
  g.state = 0;
  // The increment must be odd for the full period: seed 5 gives 11.
  g.inc = (seed << 1u) | 1u;
  g.Next();
  g.state += seed;
  g.Next();
}

std::uint32_t Random::NextU32() {
  return Generator().Next();
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  auto span = std::uint64_t(std::int64_t(b) - std::int64_t(a));
  // Multiply and shift keeps the offset below span: with span 10, a draw of 0x80000000 gives 5.
  auto offset = (std::uint64_t(NextU32()) * span) >> 32u;
  return int(std::int64_t(a) + std::int64_t(offset));
}

float Random::value() {
  constexpr double kMax = double((1u << 24u) - 1u);
  return float(double(NextU32() >> 8u) / kMax);
}

float Random::Range(float a, float b) {
  return a + (b - a) * value();
}

glm::vec3 Random::insideUnitSphere() {
  // Rejects cube points outside the ball, so the number of draws varies.
  for (;;) {
    glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
  }
}

}  // namespace engine
