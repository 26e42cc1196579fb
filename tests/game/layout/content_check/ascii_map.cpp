/*
 * Samples a layout on a regular grid and returns it as lines of text. AsciiMap takes the map's
 * extent from the box footprints alone, asks MapCell for the character of each cell, then stamps
 * crates, cover points and spawns on top. Later loops overwrite earlier ones, in MapCell as in the
 * stamping, so their order is the order of precedence. GroundBelow gives MapCell the floor that an
 * obstacle's height is measured from.
 */
#include "tests/game/layout/content_check/ascii_map.h"

#include <cmath>
#include <limits>
#include <vector>

#include "game/layout/arena_geometry.h"

namespace game {
namespace {

// Highest walkable top under (x, z) that is not above `below`; 0 when there is none.
float GroundBelow(const ArenaLayout& layout, float x, float z, float below) {
  float ground = std::numeric_limits<float>::lowest();
  for (const ArenaBox& box : layout.boxes) {
    if (box.walkable && BoxTop(box) <= below + kGroundTolerance && FootprintDistance(box, x, z) <= 0.0f) {
      ground = std::max(ground, BoxTop(box));
    }
  }
  // With no floor below, an obstacle is measured from height 0, so one standing beyond the floor's
  // edge can still be drawn.
  return ground == std::numeric_limits<float>::lowest() ? 0.0f : ground;
}

// The map character of the cell centred on (x, z): the ground, then what stands on it. Obstacles
// within `reach` of the centre count, so thin walls show at any cell size.
char MapCell(const ArenaLayout& layout, float x, float z, float reach, float bodyHeight) {
  char c = ' ';
  float ground = std::numeric_limits<float>::lowest();
  for (const ArenaBox& box : layout.boxes) {
    if (box.walkable && FootprintDistance(box, x, z) <= 0.0f) ground = std::max(ground, BoxTop(box));
  }
  // Raised is judged against height 0, not against neighbouring cells: a top at 0.1 stays '.', one
  // at 0.5 becomes ':'.
  if (ground != std::numeric_limits<float>::lowest()) c = ground > 0.1f ? ':' : '.';
  for (const ArenaBox& box : layout.boxes) {
    if (box.walkable || FootprintDistance(box, x, z) >= reach) continue;
    // The floor is looked up from each obstacle's own bottom, so a walkable roof over it is not
    // mistaken for the ground it stands on.
    const float under = GroundBelow(layout, x, z, BoxBottom(box) + kGroundTolerance);
    if (BoxTop(box) <= under || BoxBottom(box) >= under + bodyHeight) continue;  // sunk or overhead
    // On ground 0 a top at 1.3 gives '=' and one at 1.5 gives '#'. Once '#' is set it stays, so a
    // low box later in the list cannot hide a tall one.
    if (c != '#') c = BoxTop(box) - under > kLowObstacleHeight ? '#' : '=';
  }
  for (const ArenaCylinder& cylinder : layout.cylinders) {
    const float bottom = cylinder.centre.y - cylinder.height / 2;
    if (FootprintDistance(cylinder, x, z) >= reach) continue;
    if (bottom >= GroundBelow(layout, x, z, bottom + kGroundTolerance) + bodyHeight) continue;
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

std::string AsciiMap(const ArenaLayout& layout, float cell, const WalkerDef& walker) {
  if (cell <= 0.0f) return {};
  Bounds2 bounds;
  for (const ArenaBox& box : layout.boxes) {
    const Bounds2 b = FootprintBounds(box, 0.0f);
    bounds.Add(b.minX, b.minZ);
    bounds.Add(b.maxX, b.maxZ);
  }
  if (bounds.Empty()) return {};
  // Rounded up so that a partly filled last column is kept: 10.5 m at 1 m a cell makes 11 columns.
  const int width = static_cast<int>(std::ceil((bounds.maxX - bounds.minX) / cell));
  const int depth = static_cast<int>(std::ceil((bounds.maxZ - bounds.minZ) / cell));
  std::vector<std::string> rows(static_cast<std::size_t>(depth),
                                std::string(static_cast<std::size_t>(width), ' '));
  // Obstacles thinner than a cell still show: any that reaches into the cell marks it.
  const float reach = cell * 0.5f;
  auto at = [&](float x, float z) -> char* {
    // Floor rather than a plain cast: a point 0.3 cells left of the map must give -1 and be
    // dropped, where truncation would put it in column 0.
    const int cx = static_cast<int>(std::floor((x - bounds.minX) / cell));
    const int row = depth - 1 - static_cast<int>(std::floor((z - bounds.minZ) / cell));
    if (cx < 0 || row < 0 || cx >= width || row >= depth) return nullptr;
    return &rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(cx)];
  };
  for (int row = 0; row < depth; ++row) {
    for (int cx = 0; cx < width; ++cx) {
      const float x = bounds.minX + (static_cast<float>(cx) + 0.5f) * cell;
      const float z = bounds.maxZ - (static_cast<float>(row) + 0.5f) * cell;
      rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(cx)] =
          MapCell(layout, x, z, reach, walker.height);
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
