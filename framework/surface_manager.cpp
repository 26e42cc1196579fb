/*
 * Turns a physics hit into a spawned effect: SpawnFrom settles the surface kind, asks the impact
 * event for that kind's template and passes it to `spawner` with a position and rotation. Managers
 * register themselves in a per-world list when created, and Current picks from that list.
 */
#include "framework/surface_manager.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace framework {

const std::string* ImpactEvent::EffectFor(engine::Name surface) const {
  // The first entry for a surface wins; later duplicates are ignored.
  for (const auto& e : effects)
    if (e.surface == surface) return &e.effect;
  return defaultEffect.empty() ? nullptr : &defaultEffect;
}

void SurfaceManager::OnCreate() {
  world().Service<SurfaceManagers>().managers.emplace_back(*this);
}

SurfaceManager* SurfaceManager::Current() {
  if (!engine::World::HasCurrent()) return nullptr;
  SurfaceManagers* registry = engine::World::Current().FindService<SurfaceManagers>();
  if (!registry) return nullptr;
  // Dropping the dead references first lets the loop below dereference each one unchecked. The
  // earliest created manager that is active and enabled wins.
  std::erase_if(registry->managers, [](const engine::Ref<SurfaceManager>& m) { return !m; });
  for (const auto& ref : registry->managers)
    if (ref->isActiveAndEnabled()) return ref.get();
  return nullptr;
}

engine::Name SurfaceManager::SurfaceOf(const engine::Object& hitObject) const {
  // A SurfaceType left empty counts as absent, so the tag table still gets its turn.
  if (const SurfaceType* type = hitObject.GetComponent<SurfaceType>(); type && !type->surface.empty())
    return type->surface;
  for (const auto& [tag, surface] : tagSurfaces)
    if (hitObject.CompareTag(tag)) return surface;
  return defaultSurface;
}

bool SurfaceManager::SpawnFrom(const engine::PhysicsHit& hit, const ImpactEvent& impact,
                               engine::Name surface) const {
  if (!spawner) return false;
  if (surface.empty()) {
    const engine::Object* hitObject = hit.object();
    surface = hitObject ? SurfaceOf(*hitObject) : defaultSurface;
  }
  const std::string* effect = impact.EffectFor(surface);
  if (!effect) return false;
  // Face out of the surface; a hint along the normal has no sideways direction, so take +Z then.
  glm::vec3 normal =
      glm::dot(hit.normal, hit.normal) > 1e-12f ? glm::normalize(hit.normal) : glm::vec3(0, 1, 0);
  // A floor normal (0, 1, 0) takes +Z as its hint, while a wall normal (1, 0, 0) takes +Y.
  glm::vec3 hint = std::abs(normal.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  spawner(*effect, hit.point, glm::quatLookAtLH(normal, hint));
  return true;
}

}  // namespace framework
