#include "game/enemies/player_bullets.h"

#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "game/enemies/xm_bullet.h"
#include "game/state/xm_utility.h"

namespace game {

engine::Object* SpawnPlayerBullet(const framework::BulletShot& shot) {
  const engine::Prefab* bulletTemplate = engine::Resources::Load(shot.bulletTemplate);
  if (!bulletTemplate) {
    engine::Log::Warningf("weapon {}: bullet template '{}' is not registered; the shot hits nothing",
                          shot.weapon, shot.bulletTemplate);
    return nullptr;
  }
  if (const engine::Prefab* flash = engine::Resources::Load(kMuzzleFlashTemplate))
    XM_Utility::Instantiate(flash, shot.position, shot.rotation, nullptr);
  engine::Object* bullet = XM_Utility::Instantiate(bulletTemplate, shot.position, shot.rotation, nullptr);
  // The bullet casts at the end of the frame, so the shot's numbers are in before it does.
  if (XM_Bullet* b = bullet ? bullet->GetComponent<XM_Bullet>() : nullptr) {
    b->damage = shot.damage;
    b->Range = shot.range;
  }
  return bullet;
}

framework::BulletFactory PlayerBulletFactory() {
  return [](const framework::BulletShot& shot) { SpawnPlayerBullet(shot); };
}

}  // namespace game
