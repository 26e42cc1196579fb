// The player's damage handler and the event hub around it: damage, death once per life, revival,
// amounts that must not count, and what the hub reports and does at death.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "tests/framework/player_fixture.h"

namespace framework {
namespace {

// Counts the "Die" messages its object receives.
class DieCounter : public engine::Component {
 public:
  int dies = 0;
  void Die() { ++dies; }
  // Die has to be listed here to be reachable by message name.
  ENGINE_MESSAGES(ENGINE_MESSAGE(DieCounter, Die))
};

// The counter sits on the player object itself, since that is where the "Die" message arrives.
// Deaths are thus counted by two routes, the message and the hub's event, and both must agree.
class PlayerHealthTest : public playertest::PlayerFixture {
 protected:
  DieCounter& dieCounter = player.AddComponent<DieCounter>();
  int diedEvents = 0;
  void SetUp() override {
    // The base set-up connects the hub to the damage handler and inventory, which the listener
    // below relies on when it reads the health.
    PlayerFixture::SetUp();
    // The checks inside run during the death itself, so they pin the order: health is 0 and the
    // dead activity is on before listeners are told.
    hub.playerDied.Add([this] {
      ++diedEvents;
      EXPECT_TRUE(hub.dead.IsActive()) << "listeners already see a dead player";
      EXPECT_EQ(hub.Health(), 0.f);
    });
  }
};

// From 100, a hit of 20.5 leaves 79.5, shown as 80, and 79 more leaves 0.5, shown as 1. The next
// hit kills; the hit and the SetCurrentHealth(0) after it must not count as further deaths.
TEST_F(PlayerHealthTest, DamageMessagesLowerHealthAndDeathComesOncePerLife) {
  world.SendMessage(player, "Damage", 20.5f);
  EXPECT_EQ(hub.Health(), 79.5f);
  EXPECT_EQ(health.DisplayHealth(), 80) << "a HUD rounds up";
  // This amount is an int where the one above was a float; the message has to deliver both.
  world.SendMessage(player, "Damage", 79);
  EXPECT_EQ(health.DisplayHealth(), 1) << "alive with half a point: never shown as 0";
  EXPECT_EQ(diedEvents, 0);
  world.SendMessage(player, "Damage", 20);
  EXPECT_EQ(hub.Health(), 0.f) << "never below 0";
  world.SendMessage(player, "Damage", 20);
  health.SetCurrentHealth(0);
  EXPECT_EQ(diedEvents, 1);
  EXPECT_EQ(dieCounter.dies, 1);
  EXPECT_TRUE(health.isDead());
}

TEST_F(PlayerHealthTest, DeathStopsTheWeaponsUntilTheGameRevivesThePlayer) {
  Arm();
  health.Damage(100);
  EXPECT_TRUE(hub.dead.IsActive());
  EXPECT_FALSE(inventory.enabled());
  Click();
  EXPECT_TRUE(shots.empty());

  // The continue flow: full health, the dead activity off, gameplay input and inventory back on.
  health.Revive();
  // Revive restores the health; the dead activity, input and inventory are separate switches that
  // the caller turns back itself.
  hub.dead.Stop();
  hub.SetGameplayInput(true);
  inventory.SetEnabled(true);
  EXPECT_EQ(hub.Health(), health.maxHealth);
  EXPECT_FALSE(health.isDead());
  Click();
  // The rifle is automatic with 0.1 s between shots, but a click holds fire for a single 1/60 s
  // frame, so exactly one shot leaves.
  EXPECT_EQ(shots.size(), 1u);

  // A new life dies again, once.
  health.Damage(60);
  // This hit takes the health from 40 to 0, and the third one strikes a player already dead. The
  // totals of 2 include the death before the revival.
  health.Damage(60);
  health.Damage(60);
  EXPECT_EQ(diedEvents, 2);
  EXPECT_EQ(dieCounter.dies, 2);
}

// A NaN let into the health would make every later comparison with 0 false, so the player could
// not die.
TEST_F(PlayerHealthTest, AmountsThatAreNotAPositiveNumberChangeNothing) {
  engine::LogCapture log;
  const float amounts[] = {0.f, -30.f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};
  for (float amount : amounts) {
    SCOPED_TRACE(amount);
    health.Damage(amount);
    EXPECT_EQ(hub.Health(), 100.f);
  }
  // Only NaN and infinity are reported; zero and the negative amount are dropped without this
  // warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not a number"), 2);
  health.SetEnabled(false);
  health.Damage(50);
  EXPECT_EQ(hub.Health(), 100.f) << "a disabled handler takes no damage";
  health.SetCurrentHealth(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(hub.Health(), 100.f);
  health.SetCurrentHealth(250);
  EXPECT_EQ(hub.Health(), 100.f) << "at most the maximum";
}

TEST_F(PlayerHealthTest, TheHubReportsNoWeaponAsZerosAndTheCurrentWeaponsRounds) {
  EXPECT_EQ(hub.CurrentWeapon(), 0);
  EXPECT_EQ(hub.CurrentAmmo(), 0);
  EXPECT_EQ(hub.CurrentSpareAmmo(), 0);
  EXPECT_FALSE(hub.reload.TryStart());
  EXPECT_FALSE(hub.TryNextWeapon());
  handler->SetEnabled(false);
  Step();
  inventory.GiveWeapon(rifle, 10, rifle.id);
  inventory.AddAmmo("RifleAmmo", 10);
  EXPECT_FALSE(hub.reload.TryStart()) << "without a weapon handler no one would reload";
  handler->SetEnabled(true);
  // The rifle and its rounds are handed back so that Arm starts from nothing. Otherwise its give
  // of the same instance would be refused, leaving 10 loaded, and the spare rounds would read 55
  // instead of 45.
  inventory.RemoveWeapon("Rifle", rifle.id);
  inventory.TakeAmmo("RifleAmmo", 10);
  Arm(/*rifleSpare=*/45, /*pistolSpare=*/7);
  EXPECT_EQ(hub.CurrentWeapon(), rifle.id);
  EXPECT_EQ(hub.CurrentAmmo(), 30);
  EXPECT_EQ(hub.CurrentSpareAmmo(), 45);
  ASSERT_TRUE(hub.TryNextWeapon());
  // No step runs after the switch, so the hub must report the new weapon and its rounds at once.
  EXPECT_EQ(hub.CurrentWeapon(), pistol.id);
  EXPECT_EQ(hub.CurrentAmmo(), 12);
  EXPECT_EQ(hub.CurrentSpareAmmo(), 7);
}

}  // namespace
}  // namespace framework
