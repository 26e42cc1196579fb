#pragma once
// MiniMap: the HUD's round map of the enemies near the player, as a person glances at it: every
// enemy marker on within `rangeMetres`, placed round the player with the view's forward up. The HUD
// object carrying it gives its place on the screen; the client draws it there and the automated
// player reads it, both only while the HUD shows it. Not here: the markers (mini_map_marker.h).
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/aids/aid_feed.h"

namespace engine {
class World;
class Transform;
}  // namespace engine

namespace game {

struct MiniMapBlip {
  glm::vec2 offset{0.f};  // metres from the player: x to the right of the view, y ahead of it
  EnemyKind kind = EnemyKind::Skeleton;
};

class MiniMap : public engine::Component {
 public:
  float rangeMetres = 40.f;  // the map's radius

  // The map of the world's active HUD, or none while no HUD shows one.
  static const MiniMap* Shown(engine::World& world);
  // The marks round the player (the object tagged "Player") now, nearest first; empty without one.
  // Once `out` has grown, reading allocates nothing.
  void Read(std::vector<MiniMapBlip>& out) const;
  // Where a blip stands in the arena, seen from `viewer` (the player) as Read placed it.
  static glm::vec3 WorldPoint(const engine::Transform& viewer, glm::vec2 offset);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
