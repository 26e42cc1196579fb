/*
 * Checks enemy shooting from the trigger to the hit: when a shooter may fire, how many projectiles
 * leave and in which direction, how they fly, and what they do to targets, walls and the player.
 * The tests use two projectile templates that differ in one component. Held ones stay where they
 * were made, which suits counting and measuring directions; released ones fly at 30 units a
 * second, half a unit per frame. Projectiles are pooled and the tally lasts for the whole test, so
 * loops over cases clear or reset what the next case would otherwise see.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/prefab.h"
#include "framework/player_damage_handler.h"
#include "game/enemies/enemy_muzzle_flash.h"
#include "game/enemies/projectile_launch.h"
#include "game/enemies/xm_ai_bullet.h"
#include "game/enemies/xm_ai_shooter.h"
#include "game/enemies/xm_spider_fire.h"
#include "game/scenes/enemy_attack_templates.h"
#include "game/state/xm_utility.h"
#include "tests/game/enemies/combat_fixture.h"

namespace combattest {
namespace {

constexpr std::string_view kHeld = "TestShotHeld";          // never released
constexpr std::string_view kReleased = "TestShotReleased";  // released on spawn

void RegisterTestShots() {
  auto build = [](bool release) {
    // The flag is captured by value because the registry keeps this function and runs it after
    // build has returned.
    return [release](Object& root) {
      auto& bullet = root.AddComponent<game::XM_AIBullet>();
      bullet.speed = 30.f;
      bullet.damage = 20.f;
      // Accepting every layer lets these shots hit targets, walls and players without any layer
      // being set on them.
      bullet.layerMask = engine::Layers::kEverything;
      if (release) root.AddComponent<game::ProjectileLaunch>();
    };
  };
  engine::Resources::Register(kHeld, build(false));
  engine::Resources::Register(kReleased, build(true));
}

class EnemyAttackTest : public CombatTest {
 protected:
  void SetUp() override {
    // The base goes first, since it registers the game's own templates and creates the pool.
    CombatTest::SetUp();
    RegisterTestShots();
  }

  // A shooter at the origin facing +Z with its spawn and muzzle points 1 m up.
  game::XM_AIShooter& Shooter(std::string_view projectile = kReleased, bool withSpawnPoint = true,
                              bool withMuzzlePoint = true) {
    Object& root = world.CreateObject("Archer");
    Object& spawn = world.CreateObject("ProjectileSpawnPoint", &root.transform());
    spawn.transform().SetLocalPosition({0, 1, 0});
    Object& muzzle = world.CreateObject("MuzzlePoint", &root.transform());
    muzzle.transform().SetLocalPosition({0, 1, 0.2f});
    auto& shooter = root.AddComponent<game::XM_AIShooter>();
    shooter.ProjectilePrefab = engine::Resources::Load(projectile);
    // Left out on request, the reference stays empty although the child object exists, so the
    // shooter has to cope with an unset point.
    if (withSpawnPoint) shooter.m_ProjectileSpawnPoint = spawn.ref();
    if (withMuzzlePoint) shooter.m_MuzzlePoint = muzzle.ref();
    shooter.MuzzleFlashPrefab = engine::Resources::Load(game::TemplateNames::EnemyMuzzleFlash);
    return shooter;
  }
  // The projectiles in flight (or held where they were made), oldest first.
  std::vector<Object*> Projectiles() {
    // Searching the roots is enough because a projectile is made without a parent. Copies parked
    // in the pool are inactive and drop out below.
    std::vector<Object*> roots, out;
    world.Roots(roots);
    for (Object* o : roots)
      if (o->activeInHierarchy() && o->GetComponent<game::XM_AIBullet>()) out.push_back(o);
    return out;
  }
  // Sends every projectile back to the pool, so a case starts with none.
  void ClearProjectiles() {
    // The list is complete before the first one is returned, so switching projectiles off does not
    // disturb the loop.
    for (Object* p : Projectiles()) game::XM_Utility::Destroy(p);
    Frames(1);
  }
  static float DegreesBetween(glm::vec3 a, glm::vec3 b) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that. Both inputs need a length above zero.
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)));
  }
};

TEST_F(EnemyAttackTest, TryFireKeepsTheFiringRateAndFireIgnoresItButPushesTheNextShotBack) {
  game::XM_AIShooter& shooter = Shooter(kHeld);
  // The rate is the number of seconds between shots. In steps of 0.125 s, which floats add up
  // exactly, shots go off at 0 and 0.25; the forced one at 0.25 moves the next allowed time to
  // 0.5, so the tries at 0.375 fail and the last one succeeds.
  shooter.ProjectileFiringRate = 0.25f;
  // Asking does not use up the shot: the TryFire_b right after it still succeeds.
  EXPECT_TRUE(shooter.IsCanFire_b()) << "a new shooter may fire at once";
  EXPECT_TRUE(shooter.TryFire_b());
  world.Step(0.125f);
  EXPECT_FALSE(shooter.TryFire_b()) << "too soon";
  world.Step(0.125f);
  EXPECT_TRUE(shooter.TryFire_b()) << "one rate after the first shot";
  EXPECT_EQ(tally().projectilesFired, 2);

  shooter.Fire();  // at once, whatever the rate
  EXPECT_EQ(tally().projectilesFired, 3);
  world.Step(0.125f);
  EXPECT_FALSE(shooter.TryFire_b()) << "the forced shot pushed the next allowed time";
  world.SendMessage(shooter.object(), "TryFire_b");  // as the attack clip does
  EXPECT_EQ(tally().projectilesFired, 3);
  world.Step(0.125f);
  world.SendMessage(shooter.object(), "TryFire_b");
  EXPECT_EQ(tally().projectilesFired, 4);
}

TEST_F(EnemyAttackTest, AShotReleasesTheCountRoundedUpAndAlwaysFlashesTheMuzzle) {
  struct Case {
    float count;
    int projectiles;
  };
  // The count is rounded up, so 1.5 gives 2 and 0.01 gives 1, while exactly 0 gives none.
  for (const Case c : {Case{1.f, 1}, Case{1.5f, 2}, Case{3.f, 3}, Case{0.f, 0}, Case{0.01f, 1}}) {
    game::XM_AIShooter& shooter = Shooter(kHeld);
    shooter.ProjectileCount = c.count;
    shooter.Fire();
    EXPECT_EQ(int(Projectiles().size()), c.projectiles) << "count " << c.count;
    Object* flash = shooter.MuzzleFlash();
    ASSERT_NE(flash, nullptr) << "count " << c.count;
    // The effect is named after its shooter, whose object is called Archer here.
    EXPECT_EQ(flash->name(), "ArcherMuzzleFlash");
    EXPECT_EQ(flash->transform().parent(), &shooter.m_MuzzlePoint->transform());
    Object* lit = flash->GetComponent<game::EnemyMuzzleFlash>()->flash.get();
    EXPECT_TRUE(lit->activeSelf()) << "count " << c.count << ": the muzzle flashes even with no projectile";
    Frames(6);
    EXPECT_FALSE(lit->activeSelf()) << "and goes dark again";
    shooter.Fire();
    // The same pointer after a second shot shows that the effect is kept and lit again, not
    // spawned for each shot.
    EXPECT_EQ(shooter.MuzzleFlash(), flash) << "one muzzle effect per shooter, made once";
    // Both the shooter and its projectiles must go, or the next case would count this one's shots
    // as well.
    world.Destroy(shooter.object());
    ClearProjectiles();
    Frames(1);
  }
}

TEST_F(EnemyAttackTest, ProjectilesLeaveWithinTheSpreadAroundWhereTheShooterFaces) {
  struct Case {
    float spread;
    float yaw;  // of the shooter, degrees
  };
  for (const Case c : {Case{0.f, 0.f}, Case{0.f, 90.f}, Case{8.f, 0.f}, Case{8.f, -45.f}}) {
    game::XM_AIShooter& shooter = Shooter(kHeld);
    shooter.transform().SetEulerAngles({0.f, c.yaw, 0.f});
    shooter.ProjectileSpread = c.spread;
    shooter.ProjectileCount = 40;
    shooter.Fire();
    // Measured from the shooter's own facing, so the turned cases fail if the spread is laid
    // around the world's +Z instead.
    const glm::vec3 ahead = shooter.transform().forward();
    float widest = 0.f;
    glm::vec3 sideways{0.f};
    for (Object* p : Projectiles()) {
      const glm::vec3 along = p->transform().forward();
      widest = std::max(widest, DegreesBetween(along, ahead));
      // Offsets to opposite sides cancel out in this sum. Shots that all leaned 5 degrees to the
      // same side would average about 0.087, well over the 0.05 allowed below.
      sideways += along - ahead;
    }
    EXPECT_LE(widest, c.spread + 0.01f) << "spread " << c.spread << " yaw " << c.yaw;
    if (c.spread > 0.f) {
      EXPECT_GT(widest, c.spread * 0.5f) << "the spread is used";
      EXPECT_LT(glm::length(sideways) / 40.f, 0.05f) << "towards every side, not one";
    }
    world.Destroy(shooter.object());
    ClearProjectiles();
    Frames(1);
  }
}

TEST_F(EnemyAttackTest, AHeldProjectileStaysWhereItWasMadeAndGoesBackAfterItsLifetime) {
  game::XM_AIShooter& shooter = Shooter(kHeld);
  shooter.Fire();
  ASSERT_EQ(Projectiles().size(), 1u);
  Object& projectile = *Projectiles()[0];
  const glm::vec3 start = projectile.transform().position();
  // The lifetime is 3 s and also runs for a projectile that was not released: 170 frames end just
  // before it, and 12 more make 182 frames, or 3.03 s.
  Frames(170);  // 2.83 s
  EXPECT_TRUE(projectile.activeSelf());
  EXPECT_EQ(projectile.transform().position(), start);
  Frames(12);  // past 3 s
  EXPECT_FALSE(projectile.activeSelf());
  EXPECT_EQ(pool->ParkedCount(kHeld), 1) << "back in the pool";
}

TEST_F(EnemyAttackTest, AReleasedProjectileFliesStraightAndGoesBackAfterItsLifetimeWhenItHitsNothing) {
  game::XM_AIShooter& shooter = Shooter();
  shooter.Fire();
  Object& projectile = *Projectiles()[0];
  Frames(60);
  EXPECT_NEAR(projectile.transform().position().z, 30.f, 1.f) << "30 units a second along +Z";
  EXPECT_NEAR(projectile.transform().position().x, 0.f, 1e-3f);
  // Together with the 60 frames above this makes 185, or 3.08 s, just past the lifetime.
  Frames(125);
  EXPECT_FALSE(projectile.activeSelf());
}

TEST_F(EnemyAttackTest, AProjectileFliesOnItsOwnWhateverItsEnemyDoesAfterTheShot) {
  game::XM_AIShooter& shooter = Shooter();
  shooter.Fire();
  ASSERT_EQ(Projectiles().size(), 1u);
  Object& projectile = *Projectiles()[0];
  EXPECT_EQ(projectile.transform().parent(), nullptr);
  // One frame of flight before the enemy turns and 29 after it make half a second, hence 15 units.
  // The 0.6 allowed is a little over one frame of travel.
  Frames(1);
  shooter.transform().SetEulerAngles({0.f, 90.f, 0.f});  // the enemy turns to follow the player
  shooter.transform().SetPosition({3.f, 0.f, 0.f});
  Frames(29);
  EXPECT_NEAR(projectile.transform().position().x, 0.f, 1e-3f) << "not swung round with its enemy";
  EXPECT_NEAR(projectile.transform().position().z, 15.f, 0.6f);
  game::XM_Utility::Destroy(&shooter.object());  // the enemy dies and goes back to the pool
  Frames(30);
  EXPECT_TRUE(projectile.activeInHierarchy()) << "its shot flies on";
  EXPECT_NEAR(projectile.transform().position().z, 30.f, 0.6f);
}

TEST_F(EnemyAttackTest, AHitSendsTheProjectilesDamageAndAHeadHitAlsoAHeadShotForThatHitOnly) {
  struct Case {
    const char* name;
    std::string_view partTag;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"body", "Untagged", {"Damage 20", "FirstBlood", "DoDamage"}},
      {"head", "Head", {"Damage 20", "FirstBlood", "DoDamage", "HeadShot 1000", "DoDie"}},
      // The same pooled copy again: the head's 1000 was that hit's, not the projectile's.
      {"body after a head", "Untagged", {"Damage 20", "FirstBlood", "DoDamage"}},
  };
  game::XM_AIShooter& shooter = Shooter();
  Object* previous = nullptr;
  for (const Case& c : cases) {
    // Cleared for each case, as otherwise the first target alone would receive FirstBlood and the
    // lists would differ.
    game::XM_Data.hasFirstBlood = false;
    game::XM_DamageHandler& target = Target({0, 1, 5}, 100, c.partTag);
    // A target killed by the head hit has to stay in the world so that its recorder can be read
    // afterwards.
    target.myDestroyMode = game::XM_DamageHandler::DestroyMode::DestroyWhenGameOver;
    Frames(1);
    shooter.Fire();
    // Fetched before any frame runs, because after the hit the projectile is inactive and no
    // longer listed.
    Object* projectile = Projectiles()[0];
    if (previous) {
      EXPECT_EQ(projectile, previous) << c.name << ": the pool hands the same copy out";
    }
    previous = projectile;
    // The target's near face is at 4.5, which takes 9 frames at half a unit each, so 20 leave room
    // to spare.
    Frames(20);
    EXPECT_EQ(RecorderOf(target).seen, c.seen) << c.name;
    EXPECT_FALSE(projectile->activeSelf()) << c.name << ": back in the pool after the hit";
    // The copy is reused with its fields as they are, so a head hit's 1000 stored here would carry
    // over into the next shot.
    EXPECT_FLOAT_EQ(projectile->GetComponent<game::XM_AIBullet>()->damage, 20.f) << c.name;
    world.Destroy(target.object());
    Frames(1);
  }
}

TEST_F(EnemyAttackTest, AProjectileHittingWhatTakesNoDamageOnlyStopsThere) {
  Object& wall = Wall({0, 1, 4});
  game::XM_AIShooter& shooter = Shooter();
  shooter.Fire();
  Object& projectile = *Projectiles()[0];
  Frames(20);
  // The wall has a recorder but no damage handler. The recorder would note a Damage message, so an
  // empty list means that none was sent.
  EXPECT_TRUE(RecorderOf(wall).seen.empty());
  EXPECT_FALSE(projectile.activeSelf());
  // The wall is centred at 4 and 0.2 thick, so its face is at 3.9. Whole frames would end at 3.5
  // or 4.0, so the projectile was placed at the point of contact.
  EXPECT_NEAR(projectile.transform().position().z, 3.9f, 0.01f) << "it stopped at the wall's face";
}

TEST_F(EnemyAttackTest, AProjectileHurtsThePlayerThroughItsRelayWhereverItsHealthSits) {
  struct Case {
    const char* name;
    bool handlerOnTheColliderObject;
  };
  for (const Case c : {Case{"health beside the collider", true}, Case{"health on a child", false}}) {
    Object& player = world.CreateObject("Player");
    player.transform().SetPosition({0, 1, 6.2f});
    player.AddComponent<engine::CapsuleCollider>();
    Object& holder =
        c.handlerOnTheColliderObject ? player : world.CreateObject("Health", &player.transform());
    auto& health = holder.AddComponent<framework::PlayerDamageHandler>();
    // The relay is set up after the handler has been added, so there is one to find on the player
    // or its child.
    ASSERT_TRUE(game::RelayPlayerDamage(player)) << c.name;
    game::XM_AIShooter& shooter = Shooter();
    shooter.Fire();
    Frames(20);
    // The player loses exactly 20 of 100, without the random spread that an enemy's handler adds
    // to body hits.
    EXPECT_FLOAT_EQ(health.currentHealth(), 80.f) << c.name << ": hurt once by the projectile's 20";
    world.Destroy(player);
    world.Destroy(shooter.object());
    Frames(1);
  }
}

TEST_F(EnemyAttackTest, AShooterWithoutItsPointsFiresWhatItCanAndSaysSoOnce) {
  struct Case {
    const char* name;
    bool spawnPoint, muzzlePoint;
    int projectiles;
    const char* warning;
  };
  const Case cases[] = {
      {"no spawn point", false, true, 0, "no projectile spawn point"},
      {"no muzzle point", true, false, 2, "no muzzle point"},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    game::XM_AIShooter& shooter = Shooter(kHeld, c.spawnPoint, c.muzzlePoint);
    shooter.Fire();
    shooter.Fire();
    EXPECT_EQ(tally().projectilesFired, c.projectiles) << c.name;
    // Empty in both cases for different reasons: without a spawn point the shot ends before the
    // flash, and without a muzzle point the flash has nowhere to sit.
    EXPECT_EQ(shooter.MuzzleFlash(), nullptr) << c.name;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.warning), 1) << c.name;
    world.Destroy(shooter.object());
    Frames(1);
    // The tally belongs to the world and not to the shooter, so the next case has to start again
    // from zero.
    tally().projectilesFired = 0;
  }
}

TEST_F(EnemyAttackTest, TheSpidersFireShootsAtOnceEveryTimeAndWithoutAShooterSaysSoOnce) {
  game::XM_AIShooter& shooter = Shooter(kHeld);
  auto& spider = shooter.object().AddComponent<game::XM_SpiderFire>();
  spider.myXM_AIShooter = engine::Ref<game::XM_AIShooter>(shooter);
  world.SendMessage(shooter.object(), "Fire");
  world.SendMessage(shooter.object(), "Fire");
  // No time passes between the two messages, so a shot bound to the firing rate would have been
  // refused. A total of 2 also shows that the shooter on the same object does not answer Fire by
  // itself.
  EXPECT_EQ(tally().projectilesFired, 2) << "one projectile per event, whatever the rate";

  engine::LogCapture log;
  spider.myXM_AIShooter = {};
  world.SendMessage(shooter.object(), "Fire");
  world.SendMessage(shooter.object(), "Fire");
  EXPECT_EQ(tally().projectilesFired, 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no XM_AIShooter"), 1);
}

}  // namespace
}  // namespace combattest
