#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "engine/platform/application.h"
#include "framework/weapon_file.h"
#include "game/enemies/player_bullets.h"
#include "game/enemies/xm_bullet.h"
#include "game/enemies/xm_damage_handler.h"
#include "game/layout/arena_layout.h"
#include "game/level/xm_game_ui.h"
#include "game/pools/xm_pool_manager.h"
#include "game/scenes/game_resources.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"
#include "tests/support/no_offer_screen.h"

namespace game {
namespace {

using engine::Object;

TEST(PlayerBulletTemplates, EveryGunsBulletIsAHitScanBullet) {
  RegisterGameResources();
  framework::WeaponFileResult guns =
      framework::LoadWeaponFile(engine::Application::ContentPath() / "weapons" / "guns.json");
  ASSERT_TRUE(guns) << guns.error;
  engine::World world;
  for (const framework::WeaponDef& gun : guns.catalog.weapons) {
    const engine::Prefab* bullet = engine::Resources::Load(gun.bullet);
    ASSERT_NE(bullet, nullptr) << gun.name << " fires " << gun.bullet;
    Object& copy = world.Instantiate(*bullet);
    EXPECT_NE(copy.GetComponent<XM_Bullet>(), nullptr) << gun.bullet;
  }
}

// The first tier of MazeWall, shot from just above each target, straight down.
class ShootingInTheArena : public ::testing::Test {
 protected:
  engine::World world;
  void SetUp() override {
    XM_Data = {};
    RegisterGameResources();
    engine::Random::InitState(3);
    ASSERT_TRUE(world.LoadSceneNow("MazeWall"));
    Frames(30);
    testsupport::PlayWithoutTheOfferScreen();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
  }
  XM_GameUI& ui() { return *XM_GameUI::Instance; }
  Object& First(std::string_view name) {
    std::vector<Object*> found;
    for (engine::Name tag : {engine::Name("Enemy"), engine::Name("Crate")})
      world.FindObjectsWithTag(tag, found);
    for (Object* o : found)
      if (o->name() == name) return *o;
    ADD_FAILURE() << "no " << name;
    return *found.front();
  }
  // The top of the named part's collider, from the physics world's point of view.
  glm::vec3 TopOf(Object& target, std::string_view part) {
    engine::Collider* collider = nullptr;
    std::vector<engine::Collider*> colliders;
    target.GetComponentsInChildren(colliders);
    for (engine::Collider* c : colliders)
      if (c->object().name() == part || (part.empty() && !collider)) collider = c;
    if (!collider) return target.transform().position();
    return engine::PhysicsScene::Of(world).physics().Position(collider->id()) + glm::vec3(0, 0.05f, 0);
  }
  void ShootDown(glm::vec3 at, float damage) {
    framework::BulletShot shot;
    shot.bulletTemplate = "playerBullet_AK47";
    shot.weapon = "AK47";
    shot.position = at + glm::vec3(0, 0.6f, 0);
    shot.rotation = engine::EulerToQuat({90.f, 0.f, 0.f});
    shot.damage = damage;
    shot.range = 2.f;
    SpawnPlayerBullet(shot);
    Frames(1);
  }
};

TEST_F(ShootingInTheArena, AHeadShotKillsASkeletonTheCountsFollowAndTheBodyGoesBackToThePool) {
  Object& skeleton = First("Skeleton");
  engine::Ref<Object> body = skeleton.ref();
  const float ground = skeleton.transform().parent()->position().y - kCoverPointHeight;
  EXPECT_NEAR(TopOf(skeleton, "Body").y - 0.05f, ground + 0.725f, 1e-4f) << "standing on the ground";
  ShootDown(TopOf(skeleton, "Head") + glm::vec3(0, 0.17f, 0), 30.f);
  EXPECT_TRUE(skeleton.GetComponent<XM_DamageHandler>()->isDead());
  EXPECT_EQ(ui().currentLevelEnemyCount, 2);
  EXPECT_EQ(ui().hasEnemyCountText->text(), "2");
  EXPECT_EQ(ui().hasKillEnemyCountText->text(), "1");
  EXPECT_EQ(CombatTally::Of(world).kills, 1);
  EXPECT_EQ(CombatTally::Of(world).headshots, 1);
  Frames(200);
  ASSERT_TRUE(body);
  EXPECT_FALSE(body->activeSelf());
  EXPECT_GE(XM_PoolManager::Instance()->ParkedCount("Skeleton"), 1);
}

TEST_F(ShootingInTheArena, SpidersDieOfBodyShotsAndCratesBreakAtOnce) {
  Object& spider = First("Spider");
  ShootDown(TopOf(spider, "Body") + glm::vec3(0, 0.175f, 0), 1000.f);
  EXPECT_TRUE(spider.GetComponent<XM_DamageHandler>()->isDead());
  EXPECT_EQ(ui().currentLevelSpiderCount, 2);
  EXPECT_EQ(ui().hasKillSpiderCountText->text(), "1");

  Object& crate = First("CrateNull");
  ShootDown(TopOf(crate, "") + glm::vec3(0, 0.4f, 0), 1000.f);
  EXPECT_FALSE(crate.activeSelf()) << "broken and back in the pool in the same frame";
  EXPECT_EQ(CombatTally::Of(world).cratesBroken, 1);
  EXPECT_EQ(CombatTally::Of(world).kills, 1);
}

TEST_F(ShootingInTheArena, QuittingTheLevelReturnsEveryDamageableObjectToThePool) {
  XM_GameUI::TriggerOnQuitLevel();
  std::vector<Object*> left;
  world.FindObjectsWithTag("Enemy", left);
  world.FindObjectsWithTag("Crate", left);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(XM_PoolManager::Instance()->ParkedCount("Skeleton"), 3);
  EXPECT_EQ(XM_PoolManager::Instance()->ParkedCount("CrateGetBullet"), 8);
}

}  // namespace
}  // namespace game
