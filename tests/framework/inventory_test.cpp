// The player inventory: weapon items by type and instance id, spare rounds, and the selection.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/inventory.h"
#include "tests/framework/player_fixture.h"

namespace framework {
namespace {

// The world is declared before the inventory because the inventory reference is bound from it
// while the members are initialised. Each test starts with no weapons, no spare rounds and a
// selection count of zero.
class InventoryTest : public ::testing::Test {
 protected:
  engine::World world;
  PlayerInventory& inventory = world.CreateObject("Player").AddComponent<PlayerInventory>();
  WeaponDef rifle = playertest::Rifle();
  WeaponDef pistol = playertest::Pistol();
  int selectionChanges = 0;
  void SetUp() override {
    // Listening starts before a weapon is given, so the automatic selection of the first weapon is
    // counted too.
    inventory.selectionChanged.Add([this] { ++selectionChanges; });
  }
};

// An item is identified by type and instance id together. Two rifles may be held with ids 2 and 8,
// but a second Rifle #2 is refused with one warning.
TEST_F(InventoryTest, GivesAndRemovesWeaponsByTypeAndInstanceId) {
  EXPECT_TRUE(inventory.GiveWeapon(rifle, 30, 2));
  EXPECT_TRUE(inventory.GiveWeapon(rifle, 10, 8)) << "another instance of the same type";
  EXPECT_TRUE(inventory.GiveWeapon(pistol, 12, 1));
  {
    engine::LogCapture log;
    EXPECT_FALSE(inventory.GiveWeapon(rifle, 5, 2)) << "that instance is held already";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Rifle #2 is already held"), 1);
  }
  ASSERT_EQ(inventory.weapons().size(), 3u);
  // The refused give carried 5 rounds. Finding 30 shows that it neither replaced the held rifle
  // nor changed its magazine.
  EXPECT_EQ(inventory.FindWeapon("Rifle", 2)->loaded, 30) << "the first give is kept";
  EXPECT_EQ(inventory.FindWeapon("Rifle", 8)->loaded, 10);
  EXPECT_EQ(inventory.FindWeapon("Rifle", 2)->ammo, engine::Name("RifleAmmo"));

  // A Pistol is held (id 1) and so is an id 2 (a Rifle), so each half of this pair matches
  // something and only the combination fails.
  EXPECT_FALSE(inventory.RemoveWeapon("Pistol", 2)) << "the type and the id must both match";
  EXPECT_TRUE(inventory.RemoveWeapon("Rifle", 8));
  EXPECT_EQ(inventory.FindWeapon("Rifle", 8), nullptr);
  EXPECT_NE(inventory.FindWeapon("Rifle", 2), nullptr);
  EXPECT_FALSE(inventory.RemoveWeapon("Rifle", 8));
}

// Loaded rounds are clamped at both ends: 40 in a magazine of 12 becomes 12, and -3 becomes 0.
// Only the text of the warning for too many rounds is checked.
TEST_F(InventoryTest, RoundsGivenAreClampedToTheMagazine) {
  engine::LogCapture log;
  inventory.GiveWeapon(pistol, 40, 1);
  inventory.GiveWeapon(rifle, -3, 2);
  EXPECT_EQ(inventory.FindWeapon("Pistol", 1)->loaded, 12);
  EXPECT_EQ(inventory.FindWeapon("Rifle", 2)->loaded, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "was given 40 rounds for a magazine of 12"), 1);
}

TEST_F(InventoryTest, SpareRoundsAddUpAreTakenAtMostAsHeldAndNeverOverflow) {
  engine::Name ammo("RifleAmmo");
  EXPECT_EQ(inventory.AmmoCount(ammo), 0);
  inventory.AddAmmo(ammo, 30);
  inventory.AddAmmo(ammo, 12);
  inventory.AddAmmo(ammo, 0);
  // Zero and negative amounts are ignored, so the sum stays 30 + 12 = 42 and adding cannot be used
  // to take rounds away.
  inventory.AddAmmo(ammo, -50);
  EXPECT_EQ(inventory.AmmoCount(ammo), 42);
  EXPECT_EQ(inventory.AmmoCount("PistolAmmo"), 0) << "types are counted apart";
  EXPECT_EQ(inventory.TakeAmmo(ammo, 40), 40);
  // The first take leaves 42 - 40 = 2, so this one returns the 2 that remain. Callers must load
  // the returned number, not the number they asked for.
  EXPECT_EQ(inventory.TakeAmmo(ammo, 40), 2);
  EXPECT_EQ(inventory.TakeAmmo(ammo, -1), 0);
  EXPECT_EQ(inventory.TakeAmmo("None", 5), 0);
  EXPECT_EQ(inventory.AmmoCount(ammo), 0);
  inventory.AddAmmo(ammo, INT_MAX);
  // The count already stands at INT_MAX, so this must stay at that limit; a plain int addition
  // would overflow.
  inventory.AddAmmo(ammo, 10);
  EXPECT_EQ(inventory.AmmoCount(ammo), INT_MAX);
}

TEST_F(InventoryTest, TheFirstWeaponIsSelectedAndNextCyclesInGivingOrder) {
  EXPECT_EQ(inventory.SelectedId(), 0);
  EXPECT_FALSE(inventory.SelectNext()) << "nothing to go to";
  inventory.GiveWeapon(pistol, 12, 1);
  EXPECT_EQ(inventory.SelectedId(), 1);
  EXPECT_FALSE(inventory.SelectNext()) << "one weapon: no other";
  inventory.GiveWeapon(rifle, 30, 2);
  EXPECT_EQ(inventory.SelectedId(), 1) << "giving more keeps the selection";
  EXPECT_TRUE(inventory.SelectNext());
  EXPECT_EQ(inventory.SelectedId(), 2);
  EXPECT_TRUE(inventory.SelectNext());
  EXPECT_EQ(inventory.SelectedId(), 1);
  // The three changes are the first give and the two successful SelectNext calls. The refused
  // calls and the second give notify no one.
  EXPECT_EQ(selectionChanges, 3);

  inventory.SetEnabled(false);
  EXPECT_FALSE(inventory.SelectNext()) << "a disabled inventory changes no selection";
  EXPECT_EQ(inventory.SelectedId(), 1);
  inventory.SetEnabled(true);

  // Removing an item before the selection keeps the selection; removing the selection moves on.
  inventory.GiveWeapon(rifle, 30, 3);
  // The giving order is now 1, 2, 3 with 1 selected, so two steps reach the last item.
  inventory.SelectNext();
  inventory.SelectNext();
  ASSERT_EQ(inventory.SelectedId(), 3);
  // The pistol sits before the selection, so the selected rifle moves up one place in the list.
  // The selection has to follow the item, not its old position.
  inventory.RemoveWeapon("Pistol", 1);
  EXPECT_EQ(inventory.SelectedId(), 3);
  inventory.RemoveWeapon("Rifle", 3);
  EXPECT_EQ(inventory.SelectedId(), 2) << "past the end wraps to the first";
  // With the last weapon gone, the empty selection reads as id 0 and a null pointer.
  inventory.RemoveWeapon("Rifle", 2);
  EXPECT_EQ(inventory.SelectedId(), 0);
  EXPECT_EQ(inventory.Selected(), nullptr);
}

}  // namespace
}  // namespace framework
