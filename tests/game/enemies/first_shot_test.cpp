// An enemy's first shot in a fight: with the pool preloaded for the busiest level, the shot takes its
// projectile and muzzle effect from the pool and allocates nothing, and the effect still goes by its
// shooter's name.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/spider_ai.h"
#include "game/enemies/xm_ai_shooter.h"
#include "game/pools/xm_pool_manager.h"
#include "game/scenes/combat_pool_preloads.h"
#include "game/scenes/enemy_attack_templates.h"
#include "game/scenes/game_resources.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"
#include "game/state/xm_utility.h"
#include "tests/support/counted_new.h"

namespace game {
namespace {

using engine::Object;

class FirstShot : public ::testing::Test {
 protected:
  engine::World world;
  XM_PoolManager* pool = nullptr;

  void SetUp() override {
    XM_Data = {};
    RegisterGameResources();
    pool = &world.CreateObject("XM_PoolManager").AddComponent<XM_PoolManager>();
    pool->PreloadPrefabs = CombatPoolPreloads(BusiestLevelPoolSizes());
    CombatTally::Of(world);
    world.Step(1.f / 60.f);  // the pool's start fills it
  }
  // An enemy as the level spawns it, from the pool, standing still: only its shooter is tried.
  Object& Spawn(std::string_view name) {
    Object* enemy = XM_Utility::Instantiate(engine::Resources::Load(name), glm::vec3(0.f),
                                            glm::quat(1.f, 0.f, 0.f, 0.f), nullptr);
    EXPECT_NE(enemy, nullptr) << name;
    if (auto* ai = enemy->GetComponent<EnemyAI>()) ai->SetEnabled(false);
    if (auto* ai = enemy->GetComponent<SpiderAI>()) ai->SetEnabled(false);
    if (auto* agent = enemy->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    return *enemy;
  }
};

TEST_F(FirstShot, ComesFromThePreloadedPoolWithoutAllocating) {
  constexpr std::string_view kinds[] = {TemplateNames::Skeleton, TemplateNames::MagicSkeleton,
                                        TemplateNames::Spider};
  EXPECT_EQ(pool->ParkedCount(TemplateNames::EnemyMuzzleFlash), BusiestLevelPoolSizes().muzzleFlashes);
  // The enemies whose first shots are checked stand in the field first: their own routines are
  // their spawn's.
  std::vector<Object*> enemies;
  for (std::string_view name : kinds) enemies.push_back(&Spawn(name));
  // Warm: an enemy of each kind has fired a few shots together and they are over (the bolt lives
  // 3 s), so the names, routine frames and lists the world keeps for shots are at more than the
  // size the checked shots need. What is left to a new enemy's first shot is its own.
  std::vector<XM_AIShooter*> warm;
  for (std::string_view name : kinds) warm.push_back(Spawn(name).GetComponent<XM_AIShooter>());
  for (int shot = 0; shot < 4; ++shot) {
    world.Step(1.f / 60.f);
    for (XM_AIShooter* shooter : warm) shooter->Fire();
  }
  for (int frame = 0; frame < 4 * 60; ++frame) world.Step(1.f / 60.f);
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const std::string_view name = kinds[i];
    auto* shooter = enemies[i]->GetComponent<XM_AIShooter>();
    ASSERT_NE(shooter, nullptr) << name;
    const int flashesParked = pool->ParkedCount(TemplateNames::EnemyMuzzleFlash);
    const int projectilesBefore = CombatTally::Of(world).projectilesFired;
    const long before = testsupport::NewCalls();
    shooter->Fire();
    EXPECT_EQ(testsupport::NewCalls() - before, 0) << name;
    EXPECT_GT(CombatTally::Of(world).projectilesFired, projectilesBefore) << name << " fired";
    EXPECT_EQ(pool->ParkedCount(TemplateNames::EnemyMuzzleFlash), flashesParked - 1)
        << name << ": its effect, made by its first shot, is a parked copy";
    Object* flash = shooter->MuzzleFlash();
    ASSERT_NE(flash, nullptr) << name;
    EXPECT_EQ(flash->name(), std::string(name) + "MuzzleFlash");
    world.Step(1.f / 60.f);
  }
}

}  // namespace
}  // namespace game
