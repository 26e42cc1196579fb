#pragma once
// MiniMapMarker: an enemy's mark on the HUD's minimap. The marker object hangs under the enemy and
// is switched on and off by the enemy's behaviour (on while it stands in the arena, off at its death
// and in the pool); while it is active in the scene it is listed in the world's MiniMapMarkers.
// Not here: reading the marks round the player (mini_map.h) and drawing them (the client).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/aids/aid_feed.h"

namespace engine {
class World;
}

namespace game {

class MiniMapMarker : public engine::Component {
 public:
  EnemyKind kind = EnemyKind::Skeleton;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Every marker active in the scene, in the order they came on.
class MiniMapMarkers {
 public:
  explicit MiniMapMarkers(engine::World&) { markers_.reserve(64); }
  static MiniMapMarkers& Of(engine::World& world);

  void Add(MiniMapMarker& marker);
  void Remove(const MiniMapMarker& marker);
  const std::vector<engine::Ref<MiniMapMarker>>& markers() const { return markers_; }

 private:
  std::vector<engine::Ref<MiniMapMarker>> markers_;
};

}  // namespace game
