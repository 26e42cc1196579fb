/*
 * Builds the arena by drawing candidate boxes from a seeded integer stream and rejecting the bad
 * ones, computes spawn and player positions from plain formulas, and checks the result against a
 * stored JSON file. GenerateLayout takes five draws per candidate from one Lcg, and Accepts
 * decides whether the box stays. Rejected candidates use up draws too, so changing the number,
 * order or range of the draws, or the acceptance rules, changes the boxes that follow. EnemySpawns
 * and PlayerFeet use no random numbers and depend only on their arguments.
 */
#include "fight_layout.h"

#include <cmath>
#include <fstream>
#include <numbers>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace heavyfight {
namespace {

struct Rect {
  double x0, z0, x1, z1;
};

// The loop corridor (the loop widened by 2 m each side) and the plaza around its start corner.
constexpr Rect kKeepClear[] = {
    {-28, -28, 28, -24}, {-28, 24, 28, 28}, {-28, -28, -24, 28}, {24, -28, 28, 28}, {-36, -36, -16, -16},
};

// Strictly positive overlap area: touching edges do not count.
bool Overlaps(const Box& b, const Rect& r) {
  return b.x0 < r.x1 && r.x0 < b.x1 && b.z0 < r.z1 && r.z0 < b.z1;
}

// Grows one footprint by 1 m on each side and tests for overlap, so a gap of exactly 1 m is
// accepted. The axes are tested separately: boxes 0.9 m apart in both x and z are too close,
// though their corners are about 1.27 m apart.
bool WithinOneMetre(const Box& a, const Box& b) {
  return a.x0 < b.x1 + 1 && b.x0 < a.x1 + 1 && a.z0 < b.z1 + 1 && b.z0 < a.z1 + 1;
}

bool Accepts(const Box& candidate, const std::vector<Box>& accepted) {
  for (const Rect& r : kKeepClear)
    if (Overlaps(candidate, r)) return false;
  for (const Box& b : accepted)
    if (WithinOneMetre(candidate, b)) return false;
  return true;
}

}  // namespace

// Unsigned overflow supplies the mod 2^32, so the state must stay 32 bits wide. The low 8 bits are
// dropped because the low bits of such a generator repeat after short periods.
std::uint32_t Lcg::Next24() {
  state_ = 1664525u * state_ + 1013904223u;
  return state_ >> 8;
}

// The divisor is 2^24, so the largest result is 16777215/16777216, just below 1.
double Lcg::Unit() {
  return static_cast<double>(Next24()) / 16777216.0;
}

// Scales the 24-bit draw by n and keeps the whole part: a draw of 8388608 with n = 7 gives 3. The
// product can pass 32 bits, hence the 64-bit multiply.
std::uint32_t Lcg::Index(std::uint32_t n) {
  return static_cast<std::uint32_t>((std::uint64_t{Next24()} * n) >> 24);
}

Layout GenerateLayout(std::uint32_t seed) {
  Layout layout;
  layout.floor = {-40, -40, 40, 40, 1};
  layout.walls = {{40, -41, 41, 41, 3}, {-41, -41, -40, 41, 3}, {-41, 40, 41, 41, 3}, {-41, -41, 41, -40, 3}};
  Lcg random(seed);
  constexpr int kMaxTries = 100000;
  // The cap ends the search when no more boxes fit. The layout then has fewer than kObstacles
  // boxes, which the caller must check for.
  while (layout.tries < kMaxTries && static_cast<int>(layout.obstacles.size()) < kObstacles) {
    ++layout.tries;
    // Index(7) gives 0 to 6, so each side is 1 to 4 m in half-metre steps.
    const double w = 1 + 0.5 * random.Index(7);
    const double d = 1 + 0.5 * random.Index(7);
    const double h = 0.8 + 2.2 * random.Unit();
    // Counts the half-metre positions that keep the box within 38.5 m of the centre, 1.5 m short
    // of the walls. For w = 2.5 there are 150, the last at x0 = 36, which ends at 38.5.
    const double x0 = -38.5 + 0.5 * random.Index(static_cast<std::uint32_t>(std::floor((77 - w) / 0.5)) + 1);
    const double z0 = -38.5 + 0.5 * random.Index(static_cast<std::uint32_t>(std::floor((77 - d) / 0.5)) + 1);
    const Box candidate{x0, z0, x0 + w, z0 + d, h};
    if (Accepts(candidate, layout.obstacles)) layout.obstacles.push_back(candidate);
  }
  return layout;
}

constexpr double kRingRadii[] = {8, 6, 4, 2};

// Gives 25, 18, 12 and 6 from the outermost ring inwards, and 0 for a ring that doesn't exist.
int EnemiesOnRing(int ring) {
  if (ring < 0 || ring >= 4) return 0;
  return static_cast<int>(std::floor(2 * std::numbers::pi * kRingRadii[ring] / 2));
}

int MaxEnemies() {
  return EnemiesOnRing(0) + EnemiesOnRing(1) + EnemiesOnRing(2) + EnemiesOnRing(3);
}

std::vector<Spawn> EnemySpawns(int count) {
  std::vector<Spawn> spawns;
  if (count < 1 || count > MaxEnemies()) return spawns;
  int left = count;
  for (int ring = 0; ring < 4; ++ring) {
    const double radius = kRingRadii[ring];
    // Outer rings fill first, and a part-filled ring spreads its enemies over the full circle. A
    // count of 30 puts 25 on ring 0 and 5 on ring 1, 72 degrees apart.
    const int onRing = std::min(left, EnemiesOnRing(ring));
    for (int i = 0; i < onRing; ++i) {
      const double angle = 2 * std::numbers::pi * i / onRing;
      const double c = std::cos(angle), s = std::sin(angle);
      Spawn spawn;
      spawn.feet = {static_cast<float>(kRingCentreX + radius * c), 0.f,
                    static_cast<float>(kRingCentreZ + radius * s)};
      spawn.facing = {static_cast<float>(-c), 0.f, static_cast<float>(-s)};
      spawns.push_back(spawn);
    }
    left -= onRing;
  }
  return spawns;
}

glm::vec3 PlayerFeet(int frame) {
  constexpr double kCorners[4][2] = {{-26, -26}, {26, -26}, {26, 26}, {-26, 26}};
  constexpr double kSide = kLoopLength / 4;
  // The position comes from the frame number alone, so no error builds up. A lap takes 52 s, or
  // 3120 frames. Frame 1000 has travelled 66.67 m, which is 14.67 m along side 1, at about (26,
  // -11.33).
  const double travelled = std::fmod(4.0 * frame / 60.0, kLoopLength);
  const int side = std::min(static_cast<int>(travelled / kSide), 3);
  const double t = (travelled - kSide * side) / kSide;
  const double* a = kCorners[side];
  const double* b = kCorners[(side + 1) % 4];
  return {static_cast<float>(a[0] + (b[0] - a[0]) * t), 0.f, static_cast<float>(a[1] + (b[1] - a[1]) * t)};
}

std::optional<std::string> CompareWithFile(const std::string& path, const Layout& layout,
                                           const std::vector<Spawn>& spawns) {
  std::ifstream file(path);
  if (!file) return fmt::format("arena file {} could not be opened", path);
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
  const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
  if (json.is_discarded()) return fmt::format("arena file {} is not valid JSON", path);
  const auto differs = [](const nlohmann::json& row, const Box& box) {
    const double values[5] = {box.x0, box.z0, box.x1, box.z1, box.height};
    if (!row.is_array() || row.size() != 5) return true;
    for (std::size_t i = 0; i < 5; ++i)
      if (!row[i].is_number() || std::abs(row[i].get<double>() - values[i]) > 1e-6) return true;
    return false;
  };
  const auto compareBoxes = [&](const char* key,
                                const std::vector<Box>& boxes) -> std::optional<std::string> {
    // A missing key reads as an empty array and is then reported as a difference in count.
    const nlohmann::json& rows = json.value(key, nlohmann::json::array());
    if (rows.size() != boxes.size())
      return fmt::format("{} has {} {}, generated {}", path, rows.size(), key, boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
      if (differs(rows[i], boxes[i]))
        return fmt::format("{}: {} {} is {}, generated differently", path, key, i, rows[i].dump());
    return std::nullopt;
  };
  if (auto walls = compareBoxes("walls", layout.walls)) return walls;
  if (auto obstacles = compareBoxes("obstacles", layout.obstacles)) return obstacles;
  const nlohmann::json& enemies = json.value("enemies_x_z_facex_facez", nlohmann::json::array());
  if (enemies.size() != spawns.size())
    return fmt::format("{} has {} enemies, generated {}", path, enemies.size(), spawns.size());
  for (std::size_t i = 0; i < spawns.size(); ++i) {
    const Spawn& s = spawns[i];
    const float values[4] = {s.feet.x, s.feet.z, s.facing.x, s.facing.z};
    // The tolerance is wider than for boxes because these values are floats, which near 34 m are
    // spaced about 4e-6 apart.
    for (std::size_t k = 0; k < 4; ++k)
      if (std::abs(enemies[i][k].get<double>() - values[k]) > 1e-5)
        return fmt::format("{}: enemy {} is {}, generated differently", path, i, enemies[i].dump());
  }
  return std::nullopt;
}

}  // namespace heavyfight
