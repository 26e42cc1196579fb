/*
 * Turns the enemy markers near the player into flat offsets for a map whose up is the view's
 * forward. Enabling and disabling a MiniMap sets and clears the world's one shown map, which Shown
 * hands out. Read and WorldPoint both take their axes from GroundAxes, so an offset from one fits
 * the other as long as the viewer has not moved or turned.
 */
#include "game/hud/mini_map.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/hud/mini_map_marker.h"

namespace game {
namespace {

// The map the HUD shows, one per world.
struct ShownMiniMap {
  explicit ShownMiniMap(engine::World&) {}
  engine::Ref<MiniMap> map;
};

// The view's forward and right along the ground; a view straight up or down keeps the last axes.
void GroundAxes(const engine::Transform& viewer, glm::vec3& forward, glm::vec3& right) {
  glm::vec3 f = viewer.forward();
  f.y = 0.f;
  // A view straight up or down has no ground direction to normalise, so world +z becomes forward
  // and +x right.
  if (glm::length(f) < 1e-4f) f = glm::vec3(0.f, 0.f, 1.f);
  forward = glm::normalize(f);
  right = glm::vec3(forward.z, 0.f, -forward.x);
}

engine::Object* PlayerOf(engine::World& world) {
  static const engine::Name kPlayer("Player");
  return world.FindWithTag(kPlayer);
}

}  // namespace

const MiniMap* MiniMap::Shown(engine::World& world) {
  const ShownMiniMap* shown = world.FindService<ShownMiniMap>();
  const MiniMap* map = shown ? shown->map.get() : nullptr;
  return map && map->isActiveAndEnabled() ? map : nullptr;
}

void MiniMap::OnEnable() {
  object().world().Service<ShownMiniMap>().map = engine::Ref<MiniMap>(*this);
}

void MiniMap::OnDisable() {
  ShownMiniMap& shown = object().world().Service<ShownMiniMap>();
  // Another map may have been enabled meanwhile; its entry must stay.
  if (shown.map.get() == this) shown.map = {};
}

glm::vec3 MiniMap::WorldPoint(const engine::Transform& viewer, glm::vec2 offset) {
  glm::vec3 forward, right;
  GroundAxes(viewer, forward, right);
  // The height is the viewer's, since offsets carry none.
  return viewer.position() + right * offset.x + forward * offset.y;
}

void MiniMap::Read(std::vector<MiniMapBlip>& out) const {
  out.clear();
  engine::World& world = object().world();
  const engine::Object* player = PlayerOf(world);
  const MiniMapMarkers* markers = world.FindService<MiniMapMarkers>();
  if (!player || !markers) return;
  const engine::Transform& viewer = player->transform();
  glm::vec3 forward, right;
  GroundAxes(viewer, forward, right);
  const glm::vec3 at = viewer.position();
  for (const auto& ref : markers->markers()) {
    const MiniMapMarker* marker = ref.get();
    if (!marker || !marker->object().activeInHierarchy()) continue;
    glm::vec3 way = marker->transform().position() - at;
    // Dropping the height makes the range a ground distance: an enemy 30 m off and 35 m up still
    // counts as 30.
    way.y = 0.f;
    if (glm::length(way) > rangeMetres) continue;
    out.push_back({{glm::dot(way, right), glm::dot(way, forward)}, marker->kind});
  }
  std::sort(out.begin(), out.end(), [](const MiniMapBlip& a, const MiniMapBlip& b) {
    return glm::length(a.offset) < glm::length(b.offset);
  });
}

}  // namespace game
