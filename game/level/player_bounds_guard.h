#pragma once
// PlayerBoundsGuard (on the player's object): a player who drops well below the arena's lowest
// floor (into the Bridge's river bed, or out of the arena through a gap) cannot walk back, so it is
// put back on a random spawn point, standing, with a line in the log. Not here: choosing the point
// (PlayerBornPos).
#include "engine/core/component.h"

namespace game {

struct ArenaLayout;

class PlayerBoundsGuard : public engine::Component {
 public:
  float lowestFloor = 0.f;  // world height of the lowest ground one walks on
  float fallMetres = 1.5f;  // this far below it the player is out of the arena

  // The top of the lowest walkable box or platform of `layout` (0 for a layout without floors).
  static float LowestFloor(const ArenaLayout& layout);

 protected:
  void OnUpdate() override;
};

}  // namespace game
