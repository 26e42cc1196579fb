#include "app/client/aid_outline.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/options/aid_options.h"

namespace app::client {

glm::vec3 OutlineColour(game::EnemyKind kind) {
  // The Okabe-Ito colours, which stay apart under the common forms of colour blindness.
  switch (kind) {
    case game::EnemyKind::Skeleton:
      return {0.902f, 0.624f, 0.f};  // orange
    case game::EnemyKind::Spider:
      return {0.337f, 0.706f, 0.914f};  // sky blue
    case game::EnemyKind::MagicSkeleton:
      return {0.8f, 0.475f, 0.655f};  // reddish purple
  }
  return {0.902f, 0.624f, 0.f};
}

glm::vec4 EnemyOutline(engine::Object& part) {
  for (engine::Transform* t = &part.transform(); t; t = t->parent()) {
    const std::optional<game::EnemyKind> kind = game::EnemyKindOfName(t->object().name());
    if (!kind) continue;
    if (!game::AidEnabled(game::Aid::EnemyOutlines)) return glm::vec4(0.f);
    return glm::vec4(OutlineColour(*kind), 1.f);
  }
  return glm::vec4(0.f);
}

}  // namespace app::client
