#include "game/hud/mini_map_marker.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

void MiniMapMarker::OnEnable() {
  MiniMapMarkers::Of(object().world()).Add(*this);
}

void MiniMapMarker::OnDisable() {
  MiniMapMarkers::Of(object().world()).Remove(*this);
}

MiniMapMarkers& MiniMapMarkers::Of(engine::World& world) {
  return world.Service<MiniMapMarkers>();
}

void MiniMapMarkers::Add(MiniMapMarker& marker) {
  if (std::none_of(markers_.begin(), markers_.end(), [&](const auto& m) { return m.get() == &marker; }))
    markers_.emplace_back(marker);
}

void MiniMapMarkers::Remove(const MiniMapMarker& marker) {
  // Markers of objects destroyed with their scene go too: their handles no longer resolve.
  std::erase_if(markers_, [&](const auto& m) { return !m || m.get() == &marker; });
}

}  // namespace game
