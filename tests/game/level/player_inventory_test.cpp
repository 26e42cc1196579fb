/*
 * Checks how the ownership flags and stored counts in the shared game data turn into weapons and
 * ammunition in the player's inventory, and back. The fixture builds a player from components
 * without loading a level, with a bridge between that data and the inventory. A test sets flags,
 * calls the bridge or steps the world, and reads the inventory. Weapons are identified by a name
 * and an id that have to agree. Tips appear on a panel reached through the controller's static
 * instance.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "engine/ui/text.h"
#include "framework/inventory.h"
#include "framework/player_damage_handler.h"
#include "framework/player_events.h"
#include "game/level/xm_game_ui.h"
#include "game/level/xm_player_inventory.h"
#include "game/scenes/armed_player.h"
#include "game/state/xm_data.h"

namespace game {
namespace {

using engine::Object;

// A player with the framework inventory, hub and health and the bridge over the shipped guns, and a
// level controller that only carries the tips panel (it is never switched on, so no level loads).
class PlayerInventoryTest : public ::testing::Test {
 protected:
  // Declared first because the members below are created in it, in the order they are written. It
  // is also destroyed last.
  engine::World world;
  Object& player = world.CreateObject("Player");
  framework::PlayerInventory& inventory = player.AddComponent<framework::PlayerInventory>();
  framework::PlayerDamageHandler& health = player.AddComponent<framework::PlayerDamageHandler>();
  framework::PlayerEvents& hub = player.AddComponent<framework::PlayerEvents>();
  // Added in SetUp and not here, so that the leftover flag is already set when the bridge is
  // created.
  XM_PlayerInventory* bridge = nullptr;
  Object& controller = world.CreateObject("XM_GameUI");
  Object& tipsPanel = world.CreateObject("TipsUI");
  engine::ui::Text& tips = world.CreateObject("TipsText").AddComponent<engine::ui::Text>();

  void SetUp() override {
    XM_Data = {};
    XM_Data.has_AK47_Count = 1;  // left over from an earlier visit: the bridge's creation clears it
    engine::Random::InitState(5);
    // Hub, inventory and health are linked to one another before the bridge joins the same player.
    hub.inventory = engine::Ref<framework::PlayerInventory>(inventory);
    hub.damageHandler = engine::Ref<framework::PlayerDamageHandler>(health);
    health.events = engine::Ref<framework::PlayerEvents>(hub);
    bridge = &player.AddComponent<XM_PlayerInventory>();
    bridge->SetWeaponItems(GunCatalog());
    controller.SetActive(false);
    auto& ui = controller.AddComponent<XM_GameUI>();
    ui.tipsUI = tipsPanel.ref();
    ui.tipsText = engine::Ref<engine::ui::Text>(tips);
    // Set by hand, since the controller is never switched on. It must be in place before a grant
    // looks for the tips panel.
    XM_GameUI::Instance = engine::Ref<XM_GameUI>(ui);
    tipsPanel.SetActive(false);
  }
  void TearDown() override {
    // The instance is static and would otherwise outlive the world that owns the controller.
    XM_GameUI::Instance.Reset();
    XM_Data = {};
  }
  // Spare rounds only. What is in a weapon's magazine is read from its loaded count instead.
  int Spare(std::string_view ammo) const { return inventory.AmmoCount(engine::Name(ammo)); }
  const framework::WeaponItem* Held(std::string_view name, int id) const {
    return inventory.FindWeapon(engine::Name(name), id);
  }
};

TEST_F(PlayerInventoryTest, TheTwoFreePicksAreGivenOnceWithFullMagazinesAndNoSpareRounds) {
  EXPECT_EQ(XM_Data.has_AK47_Count, 0) << "creation clears the ownership flags";
  // Set after the bridge exists, because its creation has just cleared the flags.
  XM_Data.has_AK47_Count = 1;
  XM_Data.has_P90_Count = 1;
  engine::LogCapture log;
  bridge->OnUpdateWeaponList();
  ASSERT_NE(Held("AK47", 2), nullptr);
  ASSERT_NE(Held("P90", 5), nullptr);
  EXPECT_EQ(Held("AK47", 2)->loaded, 30);
  EXPECT_EQ(Held("P90", 5)->loaded, 50);
  EXPECT_EQ(Spare("AK47_Bullet") + Spare("P90_Bullet"), 0);
  EXPECT_TRUE(bridge->hasGetAK47 && bridge->hasGetP90);
  EXPECT_FALSE(bridge->hasGetDeagle || bridge->hasGetM95);
  EXPECT_TRUE(log.Contains("has get ak47") && log.Contains("has get p90"));

  bridge->OnUpdateWeaponList();
  EXPECT_EQ(inventory.weapons().size(), 2u) << "a second update with no new flag gives nothing";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(PlayerInventoryTest, AnAmmunitionGrantAddsAMagazineForAnOwnedWeaponAndShowsItsGreenTip) {
  struct Case {
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*grant)(XM_PlayerInventory&);
    int owned;  // XM_Data flag set, 0 for none
    std::string_view ammo;
    int rounds;
    std::string_view tip;
  };
  const Case cases[] = {
      {[](XM_PlayerInventory& b) { b.AddDeagleBullet(); }, 1, "Deagle_Bullet", 12, "Add Deagle Bullet !"},
      {[](XM_PlayerInventory& b) { b.AddAK47Bullet(); }, 2, "AK47_Bullet", 30, "Add AK47 Bullet !"},
      {[](XM_PlayerInventory& b) { b.AddM4A1Bullet(); }, 3, "M4A1_Bullet", 30, "Add M4A1 Bullet !"},
      {[](XM_PlayerInventory& b) { b.AddMAC10Bullet(); }, 4, "MAC10_Bullet", 30, "Add MAC10 Bullet !"},
      {[](XM_PlayerInventory& b) { b.AddP90Bullet(); }, 5, "P90_Bullet", 50, "Add P90 Bullet !"},
      {[](XM_PlayerInventory& b) { b.AddAUGBullet(); }, 6, "AUG_Bullet", 30, "Add AUG Bullet !"},
      {[](XM_PlayerInventory& b) { b.AddM95Bullet(); }, 7, "M95_Bullet", 5, "Add M95 Bullet !"},
  };
  // The order has to follow the weapon ids. A case's owned number counts from 1, so the AK47's 2
  // selects flags[1].
  int* flags[] = {&XM_Data.has_Deagle_Count, &XM_Data.has_AK47_Count, &XM_Data.has_M4A1_Count,
                  &XM_Data.has_MAC10_Count,  &XM_Data.has_P90_Count,  &XM_Data.has_AUG_Count,
                  &XM_Data.has_M95_Count};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tip));
    // Not owned: nothing is added and no tip shows.
    tipsPanel.SetActive(false);
    // Clears the previous case's tip, so the text found below comes from this weapon's grant.
    tips.SetText("");
    c.grant(*bridge);
    EXPECT_EQ(Spare(c.ammo), 0);
    EXPECT_FALSE(tipsPanel.activeSelf());
    // Owned: one magazine's worth of spare rounds, the green tip on the shown panel.
    *flags[c.owned - 1] = 1;
    // Two grants show that rounds add up and do not replace each other: the Deagle ends with 2 *
    // 12 = 24. Earlier weapons stay owned, which does no harm because each case reads its own
    // ammunition.
    c.grant(*bridge);
    c.grant(*bridge);
    EXPECT_EQ(Spare(c.ammo), 2 * c.rounds);
    EXPECT_TRUE(tipsPanel.activeSelf());
    EXPECT_EQ(tips.text(), c.tip);
    EXPECT_EQ(tips.color, glm::vec4(0, 1, 0, 1));
  }
}

TEST_F(PlayerInventoryTest, ARandomGrantOnlyEverPicksGivenWeaponsAndEachOfThem) {
  bridge->RandomGetBullet();
  EXPECT_EQ(inventory.weapons().size(), 0u);
  EXPECT_FALSE(tipsPanel.activeSelf()) << "nothing given, nothing granted";

  XM_Data.has_Deagle_Count = 1;
  bridge->OnUpdateWeaponList();
  for (int i = 0; i < 10; ++i) bridge->RandomGetBullet();
  EXPECT_EQ(Spare("Deagle_Bullet"), 120) << "with only the Deagle given every grant is 12 Deagle rounds";

  // Owned but not given yet: the M95 never comes up; the AUG, given, does.
  XM_Data.has_AUG_Count = 1;
  // The update comes between the two flags: the AUG is set before it and gets given, the M95 is
  // set after it and stays owned but not given.
  bridge->OnUpdateWeaponList();
  XM_Data.has_M95_Count = 1;
  for (int i = 0; i < 60; ++i) bridge->RandomGetBullet();
  // The 120 rounds from the first part are taken off, then each total is divided by its magazine
  // size, 12 or 30, to turn rounds back into grants.
  const int deagleGrants = (Spare("Deagle_Bullet") - 120) / 12, augGrants = Spare("AUG_Bullet") / 30;
  EXPECT_EQ(deagleGrants + augGrants, 60);
  // More than 10 of 60 shows that both weapons come up without fixing the exact split. The seed in
  // SetUp keeps the outcome repeatable.
  EXPECT_GT(deagleGrants, 10);
  EXPECT_GT(augGrants, 10);
  EXPECT_EQ(Spare("M95_Bullet"), 0);
}

TEST_F(PlayerInventoryTest, ARevivedPlayerGetsItsInventoryBackWithWhatItHeld) {
  XM_Data.has_M4A1_Count = 1;
  bridge->OnUpdateWeaponList();
  // Lets the components run a frame before the player is killed.
  world.Step(1.f / 60.f);
  health.Damage(100.f);
  ASSERT_TRUE(health.isDead());
  ASSERT_FALSE(inventory.enabled()) << "death disables the inventory";
  // Revive comes first, then the bridge is told. The inventory must be enabled again, with the
  // M4A1, id 3, as the current weapon.
  health.Revive();
  bridge->OnPlayerReborn();
  EXPECT_TRUE(inventory.enabled());
  ASSERT_NE(Held("M4A1", 3), nullptr);
  EXPECT_EQ(hub.CurrentWeapon(), 3);
}

TEST_F(PlayerInventoryTest, AtStartOwnedWeaponsComeWithTheStoredSpareRoundsAndOthersAreTakenAway) {
  inventory.GiveWeapon(*GunCatalog().Find("MAC10"), 30, 4);  // not owned: removed at start
  XM_Data.has_P90_Count = 1;
  XM_Data.has_P90Bullet_Count = 70;
  // One frame is enough for the bridge's start, which compares the inventory with the flags: the
  // MAC10 has no flag and goes, the P90 is given with its 70 stored rounds.
  world.Step(1.f / 60.f);
  EXPECT_EQ(Held("MAC10", 4), nullptr);
  ASSERT_NE(Held("P90", 5), nullptr);
  EXPECT_EQ(Spare("P90_Bullet"), 70);
}

TEST_F(PlayerInventoryTest, StoringAmmunitionWritesSixCountsAndTheM95UnderItsOldKey) {
  inventory.AddAmmo("Deagle_Bullet", 7);
  inventory.AddAmmo("AK47_Bullet", 31);
  inventory.AddAmmo("M95_Bullet", 9);
  // A marker that no real count could produce. If it is still -1 after storing, the Deagle's key
  // was not written.
  engine::Settings::SetInt("has_DeagelBullet_Count", -1);
  bridge->OnUpdateAmmo();
  EXPECT_EQ(XM_Data.has_AK47Bullet_Count, 31);
  EXPECT_EQ(engine::Settings::GetInt("has_AK47Bullet_Count"), 31);
  EXPECT_EQ(XM_Data.has_M95Bullet_Count, 9);
  EXPECT_EQ(engine::Settings::GetInt("has_BarrettBullet_Count"), 9);
  // The fallback of -5 tells a stored zero from a key that was never written.
  EXPECT_EQ(engine::Settings::GetInt("has_P90Bullet_Count", -5), 0);
  EXPECT_EQ(XM_Data.has_DeagelBullet_Count, 0) << "the Deagle's rounds are not stored";
  EXPECT_EQ(engine::Settings::GetInt("has_DeagelBullet_Count"), -1);
}

}  // namespace
}  // namespace game
