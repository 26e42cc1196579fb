/*
 * Picks the player's view among the current world's objects tagged MainCamera, passing over
 * disabled and weapon-only cameras.
 */
#include "framework/camera.h"

#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace framework {

Camera* Camera::Main() {
  std::vector<engine::Object*> tagged;
  engine::World::Current().FindObjectsWithTag("MainCamera", tagged);
  Camera* best = nullptr;
  for (engine::Object* o : tagged) {
    Camera* c = o->GetComponent<Camera>();
    // The strict comparison keeps the first one found when depths are equal.
    if (c && c->isActiveAndEnabled() && !c->weaponOnly && (!best || c->depth < best->depth)) best = c;
  }
  return best;
}

}  // namespace framework
