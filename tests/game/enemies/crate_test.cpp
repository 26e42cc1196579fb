/*
 * Checks what an ammo crate does when it is hit and broken, with crates from the game's pool and a
 * player made by hand. A test gives the player guns, spawns a crate, sends it a damage message,
 * then compares the icon, the ammo counts or the shared tally. The inventory pointer is null until
 * Player() sets it, so that call comes before any reading of ammo.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/prefab.h"
#include "framework/inventory.h"
#include "game/layout/xm_crate_get_bullet.h"
#include "game/state/xm_utility.h"
#include "tests/game/enemies/combat_fixture.h"

namespace combattest {
namespace {

framework::WeaponDef Gun(int id, const char* name, int magazine) {
  framework::WeaponDef d;
  d.id = id;
  d.name = name;
  d.magazine = magazine;
  d.ammo = std::string(name) + "_Bullet";
  return d;
}

class CrateTest : public CombatTest {
 protected:
  framework::PlayerInventory* inventory = nullptr;
  void Player(std::initializer_list<framework::WeaponDef> guns) {
    Object& player = world.CreateObject("Player");
    player.SetTag("Player");
    inventory = &player.AddComponent<framework::PlayerInventory>();
    for (const auto& g : guns) inventory->GiveWeapon(g, g.magazine, g.id);
  }
  Object& AmmoCrate() {
    return *game::XM_Utility::Instantiate(engine::Resources::Load(game::TemplateNames::CrateGetBullet),
                                          {0, 0, 3}, glm::quat(1, 0, 0, 0), nullptr);
  }
  engine::Object& Icon(Object& crate) { return *crate.GetComponent<game::XM_CrateGetBullet>()->BulletSprite; }
};

TEST_F(CrateTest, TheIconShowsOnceHitAndIsHiddenAgainWhenThePoolHandsTheCrateOut) {
  Player({Gun(1, "Deagle", 12)});
  Object& crate = AmmoCrate();
  EXPECT_FALSE(Icon(crate).activeSelf());
  world.SendMessage(crate, "Damage", 5.f);
  EXPECT_TRUE(Icon(crate).activeSelf());
  game::XM_Utility::Destroy(&crate);
  Object& again = AmmoCrate();
  // The same address shows that the pool reused the crate that was hit, so the hidden icon below
  // is a reset and not just a new copy's starting state.
  ASSERT_EQ(&again, &crate);
  EXPECT_FALSE(Icon(again).activeSelf());
}

TEST_F(CrateTest, ABrokenCrateRefillsOneHeldGunChosenAtRandom) {
  Player({Gun(1, "Deagle", 12), Gun(7, "M95", 5)});
  std::set<int> refills;
  for (int i = 0; i < 40; ++i) {
    const int deagle = inventory->AmmoCount("Deagle_Bullet"), m95 = inventory->AmmoCount("M95_Bullet");
    world.SendMessage(AmmoCrate(), "HeadShot", 1000.f);
    // The sum tells the outcomes apart: 12 is a Deagle refill, 5 an M95 refill, while 17 would
    // mean both guns and 0 neither.
    const int added =
        inventory->AmmoCount("Deagle_Bullet") - deagle + inventory->AmmoCount("M95_Bullet") - m95;
    refills.insert(added);
  }
  EXPECT_EQ(refills, (std::set<int>{5, 12})) << "one magazine of one gun per crate, either gun";
  EXPECT_EQ(tally().cratesBroken, 40);
  // The totals match because ammo counts start at zero: the magazine handed over with a gun is not
  // part of them.
  EXPECT_EQ(tally().ammoGranted, inventory->AmmoCount("Deagle_Bullet") + inventory->AmmoCount("M95_Bullet"));
}

TEST_F(CrateTest, ACrateMadeWithoutAPlayerLooksTheInventoryUpWhenItBreaks) {
  Object& crate = AmmoCrate();  // the pool's copy, enabled before the player exists
  Player({Gun(7, "M95", 5)});
  world.SendMessage(crate, "HeadShot", 1000.f);
  EXPECT_EQ(inventory->AmmoCount("M95_Bullet"), 5);
}

TEST_F(CrateTest, AnEmptyCrateOrAPlayerWithoutGunsGrantsNothing) {
  // With no guns the inventory is found but has nothing to refill; the break itself still counts.
  Player({});
  world.SendMessage(AmmoCrate(), "HeadShot", 1000.f);
  Object& empty = *game::XM_Utility::Instantiate(engine::Resources::Load(game::TemplateNames::CrateNull),
                                                 {0, 0, 3}, glm::quat(1, 0, 0, 0), nullptr);
  world.SendMessage(empty, "HeadShot", 1000.f);
  EXPECT_EQ(tally().cratesBroken, 2);
  EXPECT_EQ(tally().ammoGranted, 0);
}

}  // namespace
}  // namespace combattest
