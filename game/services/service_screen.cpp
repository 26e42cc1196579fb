/*
 * Looks a screen template up by name and builds it under the component that shows it, in two steps
 * so that a caller can stop at a null template.
 */
#include "game/services/service_screen.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {

const engine::Prefab* FindServiceScreen(std::string_view name, std::string_view who, std::string_view what) {
  const engine::Prefab* screen = engine::Resources::Load(name);
  if (!screen)
    engine::Log::Warningf("{}: template \"{}\" is not registered; the {} is not shown", who, name, what);
  return screen;
}

engine::Object& BuildServiceScreen(engine::Component& owner, const engine::Prefab& screen) {
  engine::Object& built = owner.world().Instantiate(screen, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f),
                                                    &owner.object().transform());
  // Set relative to the parent, so the screen sits on its owner wherever that stands.
  built.transform().SetLocalPosition(glm::vec3(0.f));
  return built;
}

}  // namespace game
