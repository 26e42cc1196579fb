#include "game/enemies/enemy_body.h"

#include "engine/core/transform.h"

namespace game {

void EnemyBody::OnEnable() {
  engine::Object* m = model.get();
  if (!m) return;
  const engine::Transform* parent = transform().parent();
  const bool atCoverPoint = parent && parent->object().CompareTag(coverTag);
  m->transform().SetLocalPosition({0.f, atCoverPoint ? -coverPointHeight : 0.f, 0.f});
}

}  // namespace game
