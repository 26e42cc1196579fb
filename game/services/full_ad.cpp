/*
 * Restarts the spin of the listed stars each time the component is enabled, skipping empty
 * references and stars without a TweenRotation.
 */
#include "game/services/full_ad.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "game/feedback/tween_rotation.h"

namespace game {

void FullAD::OnEnable() {
  for (const engine::Ref<engine::Object>& star : stars) {
    engine::Object* object = star.get();
    if (!object) continue;
    // glm::quat takes w first, so this is the identity rotation.
    object->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    if (auto* spin = object->GetComponent<TweenRotation>()) {
      spin->from = glm::vec3(0.f);
      spin->to = glm::vec3(0.f, 0.f, -360.f);
      spin->PlayFromStart();
    }
  }
}

}  // namespace game
