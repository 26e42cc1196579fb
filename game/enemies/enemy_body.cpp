#include "game/enemies/enemy_body.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_scene.h"

namespace game {

void EnemyBody::OnEnable() {
  engine::Object* m = model.get();
  if (!m) return;
  const engine::Transform* parent = transform().parent();
  // An enemy that walks has its agent stand its root on the ground, wherever it was handed out.
  const bool walks = object().GetComponent<engine::NavMeshAgent>() != nullptr;
  const bool atCoverPoint = !walks && parent && parent->object().CompareTag(coverTag);
  m->transform().SetLocalPosition({0.f, atCoverPoint ? -coverPointHeight : 0.f, 0.f});
}

}  // namespace game
