#pragma once
// The walk grid: an arena's walkable surfaces sampled on a square grid of kCell metres, the places a
// walker's body does not fit marked blocked, and a flood that marks what the walker can reach from a
// starting point. Doors and platforms are left out, so doors count as open.
#include <glm/vec3.hpp>

#include <array>
#include <optional>
#include <vector>

#include "game/layout/arena_geometry.h"
#include "game/layout/arena_layout.h"
#include "game/layout/arena_walker.h"

namespace game {

// The walkable surfaces above one grid cell, in the order the boxes list them.
struct CellSurfaces {
  static constexpr int kMax = 4;  // a fifth surface over one cell is left out
  std::array<float, kMax> height{};
  std::array<bool, kMax> blocked{};
  std::array<bool, kMax> reached{};
  int count = 0;
};

// One surface of one cell.
struct WalkNode {
  int cell = 0;
  int surface = 0;
};

class WalkGrid {
 public:
  static constexpr float kCell = 0.25f;  // metres

  WalkGrid(const ArenaLayout& layout, const WalkerDef& walker);

  const WalkerDef& walker() const { return walker_; }

  // The surface at height `ground` (within kGroundTolerance) above (x, z), if there is one.
  std::optional<WalkNode> Find(float x, float z, float ground) const;
  bool Blocked(WalkNode node) const { return Surfaces(node.cell).blocked[Index(node)]; }
  bool Reached(WalkNode node) const { return Surfaces(node.cell).reached[Index(node)]; }

  // Marks everything the walker reaches from `start` by steps of at most its step height between
  // neighbouring open cells. Earlier floods stay marked.
  void Flood(WalkNode start);
  // Floods from the ground under `position` (at its height); false, flooding nothing, when there is
  // no open ground there.
  bool FloodFrom(glm::vec3 position);
  // Whether the ground under `position`, at its height, has been reached.
  bool ReachedAt(glm::vec3 position) const;
  void ClearReached();

  // The cell under (x, z), or -1 outside the grid.
  int CellAt(float x, float z) const;
  const CellSurfaces& Surfaces(int cell) const { return cells_[static_cast<std::size_t>(cell)]; }

 private:
  static std::size_t Index(WalkNode node) { return static_cast<std::size_t>(node.surface); }
  CellSurfaces& MutableSurfaces(int cell) { return cells_[static_cast<std::size_t>(cell)]; }
  float CentreX(int cx) const { return bounds_.minX + (static_cast<float>(cx) + 0.5f) * kCell; }
  float CentreZ(int cz) const { return bounds_.minZ + (static_cast<float>(cz) + 0.5f) * kCell; }

  // Calls visit(cell, centreX, centreZ) for every cell whose centre may lie within `b`.
  template <typename Visit>
  void ForCells(const Bounds2& b, Visit visit);
  void AddSurface(const ArenaBox& box);
  template <typename Solid>
  void MarkBlocked(const Solid& solid);

  WalkerDef walker_;
  Bounds2 bounds_;
  int width_ = 0;
  int depth_ = 0;
  std::vector<CellSurfaces> cells_;
};

}  // namespace game
