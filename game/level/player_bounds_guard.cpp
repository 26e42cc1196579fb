/*
 * Checks the object's height each frame and, once it is too far below the lowest floor, has the
 * PlayerBornPos on the same object move it.
 */
#include "game/level/player_bounds_guard.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "framework/character_body.h"
#include "game/layout/arena_layout.h"
#include "game/level/player_born_pos.h"

namespace game {

float PlayerBoundsGuard::LowestFloor(const ArenaLayout& layout) {
  float lowest = std::numeric_limits<float>::max();
  for (const ArenaBox& box : layout.boxes)
    if (box.walkable) lowest = std::min(lowest, box.centre.y + 0.5f * box.size.y);
  // Every stop counts, so a platform's lowest position decides: a stop at y -2 with a box 0.4 high
  // gives -1.8.
  for (const ArenaPlatform& platform : layout.platforms)
    for (const glm::vec3& stop : platform.path)
      lowest = std::min(lowest, stop.y + 0.5f * platform.box.size.y);
  // Returning the untouched maximum would make every height count as a fall.
  return lowest == std::numeric_limits<float>::max() ? 0.f : lowest;
}

void PlayerBoundsGuard::OnUpdate() {
  const glm::vec3 at = transform().position();
  // With the defaults, -1.5 still passes and -1.6 does not.
  if (at.y >= lowestFloor - fallMetres) return;
  auto* born = object().GetComponent<PlayerBornPos>();
  if (!born) return;
  engine::Log::Infof("player fell out of the arena at ({:.1f}, {:.1f}, {:.1f}); back to a spawn point", at.x,
                     at.y, at.z);
  born->OnResetPlayerPos();
  // Halted after the move, so the fall does not carry on at the spawn point.
  if (auto* body = object().GetComponent<framework::CharacterBody>()) body->Halt();
}

}  // namespace game
