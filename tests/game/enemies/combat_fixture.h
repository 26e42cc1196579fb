#pragma once
// A small shooting range: a world with the game's pool and layers, a recorder of the named messages
// a target's object receives, targets made of a damage handler and parts, and bullets fired from a
// point along a direction (as the weapon's factory makes them).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/bullet_shot.h"
#include "game/enemies/player_bullets.h"
#include "game/enemies/xm_bullet.h"
#include "game/enemies/xm_damage_handler.h"
#include "game/enemies/xm_damage_transfer.h"
#include "game/pools/xm_pool_manager.h"
#include "game/scenes/game_resources.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"

namespace combattest {

using engine::Object;

// Every message of the damage and death protocol that reaches its object, in order.
class Recorder : public engine::Component {
 public:
  std::vector<std::string> seen;
  void FirstBloodMessage() { seen.emplace_back("FirstBlood"); }
  void DoDamageMessage() { seen.emplace_back("DoDamage"); }
  void DoDieMessage() { seen.emplace_back("DoDie"); }
  void Damage(float amount) { seen.push_back("Damage " + std::to_string(int(amount))); }
  void HeadShot(float amount) { seen.push_back("HeadShot " + std::to_string(int(amount))); }
  ENGINE_MESSAGES(ENGINE_MESSAGE(Recorder, FirstBloodMessage), ENGINE_MESSAGE(Recorder, DoDamageMessage),
                  ENGINE_MESSAGE(Recorder, DoDieMessage), ENGINE_MESSAGE(Recorder, Damage),
                  ENGINE_MESSAGE(Recorder, HeadShot))
  int Count(const std::string& what) const { return int(std::count(seen.begin(), seen.end(), what)); }
};

class CombatTest : public ::testing::Test {
 protected:
  engine::World world;
  game::XM_PoolManager* pool = nullptr;

  void SetUp() override {
    game::XM_Data = {};
    game::RegisterGameResources();
    engine::Random::InitState(5);
    pool = &world.CreateObject("XM_PoolManager").AddComponent<game::XM_PoolManager>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
  }
  game::CombatTally& tally() { return game::CombatTally::Of(world); }

  // A target at `at` with a handler on its root and a 1 m box part that forwards to it.
  game::XM_DamageHandler& Target(glm::vec3 at, int health = 100, std::string_view partTag = "Untagged") {
    Object& root = world.CreateObject("Target");
    root.transform().SetPosition(at);
    Object& part = world.CreateObject("Part", &root.transform());
    part.SetTag(partTag);
    part.AddComponent<engine::BoxCollider>();
    part.AddComponent<game::XM_DamageTransfer>().TargetObject = root.ref();
    root.AddComponent<Recorder>();  // first, so a hit is recorded before what it causes
    auto& handler = root.AddComponent<game::XM_DamageHandler>();
    handler.maxHealth = health;
    handler.SetEnabled(false);  // a fresh life with that health
    handler.SetEnabled(true);
    return handler;
  }
  Object& Wall(glm::vec3 at) {
    Object& wall = world.CreateObject("Wall");
    wall.transform().SetPosition(at);
    auto& box = wall.AddComponent<engine::BoxCollider>();
    box.size = {4.f, 4.f, 0.2f};
    wall.AddComponent<Recorder>();
    return wall;
  }
  // A shot from `from` towards +Z, as the weapon handler hands it to the factory.
  Object* Fire(glm::vec3 from, float damage = 30.f, float range = 100.f,
               std::string_view bullet = "playerBullet_AK47") {
    framework::BulletShot shot;
    shot.bulletTemplate = bullet;
    shot.weapon = "AK47";
    shot.position = from;
    shot.damage = damage;
    shot.range = range;
    return game::SpawnPlayerBullet(shot);
  }
};

inline Recorder& RecorderOf(const game::XM_DamageHandler& h) {
  return *h.object().GetComponent<Recorder>();
}
inline Recorder& RecorderOf(const Object& o) {
  return *o.GetComponent<Recorder>();
}

}  // namespace combattest
