/*
 * Turns an arena layout into a grid of cells, each holding a few surface heights with blocked and
 * reached flags. The constructor sizes the grid, adds the tops of walkable boxes, then marks where
 * solids leave no room for the body. FloodFrom looks up a starting surface and Flood spreads from
 * it; ReachedAt reads the marks, which add up over floods until ClearReached.
 */
#include "game/layout/walk_grid.h"

#include <cmath>
#include <utility>

namespace game {

WalkGrid::WalkGrid(const ArenaLayout& layout, const WalkerDef& walker)
    : walker_(walker), bounds_(WalkableBounds(layout)) {
  // With empty bounds there are no cells, so CellAt returns -1 and the lookups by position find
  // nothing.
  if (bounds_.Empty()) return;
  // The extra cell keeps a point exactly on the far edge inside: 10 m gives 10 / 0.25 = 40, plus 1
  // is 41 cells, and x = maxX falls in cell 40.
  width_ = static_cast<int>(std::ceil((bounds_.maxX - bounds_.minX) / kCell)) + 1;
  depth_ = static_cast<int>(std::ceil((bounds_.maxZ - bounds_.minZ) / kCell)) + 1;
  cells_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_));
  for (const ArenaBox& box : layout.boxes) {
    if (box.walkable) AddSurface(box);
  }
  // Blocking sets flags on surfaces already stored, so every surface must be added before the
  // first solid is marked.
  for (const ArenaBox& box : layout.boxes) MarkBlocked(box);
  for (const ArenaCylinder& cylinder : layout.cylinders) MarkBlocked(cylinder);
}

std::optional<WalkNode> WalkGrid::Find(float x, float z, float ground) const {
  const int cell = CellAt(x, z);
  if (cell < 0) return std::nullopt;
  const CellSurfaces& surfaces = Surfaces(cell);
  for (int i = 0; i < surfaces.count; ++i) {
    if (std::abs(surfaces.height[static_cast<std::size_t>(i)] - ground) <= kGroundTolerance) {
      return WalkNode{cell, i};
    }
  }
  return std::nullopt;
}

// Does not check that `start` is open; FloodFrom does that before calling.
void WalkGrid::Flood(WalkNode start) {
  std::vector<WalkNode> open{start};
  MutableSurfaces(start.cell).reached[Index(start)] = true;
  while (!open.empty()) {
    const WalkNode node = open.back();
    open.pop_back();
    const float height = Surfaces(node.cell).height[Index(node)];
    const int cx = node.cell % width_;
    const int cz = node.cell / width_;
    for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const int nx = cx + dx;
      const int nz = cz + dz;
      if (nx < 0 || nz < 0 || nx >= width_ || nz >= depth_) continue;
      const int next = nz * width_ + nx;
      CellSurfaces& n = MutableSurfaces(next);
      for (int i = 0; i < n.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Marking a surface as it is pushed, not when it is popped, puts it on the stack at most
        // once. The climb is measured between neighbours, so a staircase can rise far above the
        // start.
        if (n.blocked[k] || n.reached[k] || std::abs(n.height[k] - height) > walker_.stepHeight) continue;
        n.reached[k] = true;
        open.push_back({next, i});
      }
    }
  }
}

bool WalkGrid::FloodFrom(glm::vec3 position) {
  const auto start = Find(position.x, position.z, position.y);
  if (!start || Blocked(*start)) return false;
  Flood(*start);
  return true;
}

bool WalkGrid::ReachedAt(glm::vec3 position) const {
  const auto node = Find(position.x, position.z, position.y);
  return node && Reached(*node);
}

void WalkGrid::ClearReached() {
  for (CellSurfaces& cell : cells_) cell.reached = {};
}

int WalkGrid::CellAt(float x, float z) const {
  if (cells_.empty()) return -1;
  // Rounds down instead of cutting towards zero: 0.1 m before the edge gives -0.4, which floor
  // makes -1 and a plain cast would make cell 0.
  const int cx = static_cast<int>(std::floor((x - bounds_.minX) / kCell));
  const int cz = static_cast<int>(std::floor((z - bounds_.minZ) / kCell));
  if (cx < 0 || cz < 0 || cx >= width_ || cz >= depth_) return -1;
  return cz * width_ + cx;
}

template <typename Visit>
void WalkGrid::ForCells(const Bounds2& b, Visit visit) {
  // Clamped to the grid; a box wholly outside leaves an empty range and no visits.
  const int x0 = std::max(0, static_cast<int>(std::floor((b.minX - bounds_.minX) / kCell)));
  const int z0 = std::max(0, static_cast<int>(std::floor((b.minZ - bounds_.minZ) / kCell)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::floor((b.maxX - bounds_.minX) / kCell)));
  const int z1 = std::min(depth_ - 1, static_cast<int>(std::floor((b.maxZ - bounds_.minZ) / kCell)));
  for (int cz = z0; cz <= z1; ++cz) {
    for (int cx = x0; cx <= x1; ++cx) visit(cz * width_ + cx, CentreX(cx), CentreZ(cz));
  }
}

void WalkGrid::AddSurface(const ArenaBox& box) {
  const float top = BoxTop(box);
  ForCells(FootprintBounds(box, 0.0f), [&](int cell, float x, float z) {
    if (FootprintDistance(box, x, z) > 0.0f) return;
    CellSurfaces& s = MutableSurfaces(cell);
    for (int i = 0; i < s.count; ++i) {
      // Boxes whose tops meet at one height share one surface, which saves the limited slots.
      if (std::abs(s.height[static_cast<std::size_t>(i)] - top) <= kGroundTolerance) return;
    }
    if (s.count == CellSurfaces::kMax) return;
    s.height[static_cast<std::size_t>(s.count++)] = top;
  });
}

template <typename Solid>
void WalkGrid::MarkBlocked(const Solid& solid) {
  ForCells(FootprintBounds(solid, walker_.radius), [&](int cell, float x, float z) {
    CellSurfaces& s = MutableSurfaces(cell);
    // A centre exactly one radius away only touches the solid and stays open.
    if (s.count == 0 || FootprintDistance(solid, x, z) >= walker_.radius) return;
    for (int i = 0; i < s.count; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (BlocksWalker(solid, s.height[k], walker_)) s.blocked[k] = true;
    }
  });
}

}  // namespace game
