/*
 * Searches an enemy's colliders for its head sphere and measures that sphere in world space.
 */
#include "game/autoplay/skull_aim.h"

#include <glm/geometric.hpp>

#include "engine/core/name.h"
#include "engine/core/transform.h"

namespace game {

bool SkullAimPoint(const engine::Object& enemy, glm::vec3& point, float& radius,
                   std::vector<engine::Collider*>& colliders) {
  static const engine::Name kHead("Head");
  // Emptied first, so no collider left from an earlier enemy is considered.
  colliders.clear();
  enemy.GetComponentsInChildren(colliders);
  for (const engine::Collider* c : colliders) {
    if (!c->enabled() || c->isTrigger || !c->object().CompareTag(kHead)) continue;
    const auto* sphere = dynamic_cast<const engine::SphereCollider*>(c);
    if (!sphere) continue;
    point = c->transform().TransformPoint(c->center);
    // A point on the rim along local x goes through the same transform as the centre, so the
    // distance includes scale: radius 0.1 at scale 2 gives 0.2.
    const glm::vec3 edge = c->transform().TransformPoint(c->center + glm::vec3(sphere->radius, 0.f, 0.f));
    radius = glm::distance(point, edge);
    return true;
  }
  return false;
}

}  // namespace game
