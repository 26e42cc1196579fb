#include "game/enemies/player_bullets.h"

#include <functional>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "game/enemies/xm_bullet.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_utility.h"

namespace game {
namespace {

// The bullet templates a world's guns asked for and did not find, each reported once.
struct MissingBulletTemplates {
  explicit MissingBulletTemplates(engine::World&) {}
  std::set<std::string, std::less<>> names;
};

}  // namespace

engine::Object* SpawnPlayerBullet(const framework::BulletShot& shot) {
  // Every shot counts, whether or not its bullet can be made: the gun fired.
  ++CombatTally::Of(engine::World::Current()).shotsFired;
  const engine::Prefab* bulletTemplate = engine::Resources::Load(shot.bulletTemplate);
  if (!bulletTemplate) {
    // Once per template name and world: a gun without its bullet fires many times a second.
    MissingBulletTemplates& missing = engine::World::Current().Service<MissingBulletTemplates>();
    if (missing.names.emplace(shot.bulletTemplate).second)
      engine::Log::Warningf("gun {}: no bullet template '{}' is registered; its shots count but hit nothing",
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
