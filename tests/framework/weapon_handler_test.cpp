// The weapon handler on a small player: trigger handling, fire rate, empty magazines, reloads and
// their fire pause, interrupted reloads, what stops firing, spread, weapon cycling, and no heap
// allocation per shot (tests/support/counted_new.h counts operator new in this test program).
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "framework/look.h"
#include "tests/framework/player_fixture.h"
#include "tests/support/counted_new.h"

namespace framework {
namespace {

using playertest::PlayerFixture;

// Drives a player as the game would: tests press, hold and release the trigger through the
// fixture, advance simulated time, then look at the recorded shots and the loaded and spare
// rounds. Arm hands out the rifle, which starts selected, and the pistol. Settings are changed on
// a gun's own Weapon component, while the rifle and pistol definitions serve as the expected
// values. Input only takes effect as the world steps, so changes are followed by a step or a wait
// before results are read.
class WeaponHandlerTest : public PlayerFixture {};

TEST_F(WeaponHandlerTest, ShowsOnlyTheSelectedGunAndShootsFromTheCamera) {
  Arm();
  EXPECT_TRUE(Gun(rifle).activeSelf());
  EXPECT_FALSE(Gun(pistol).activeSelf());
  EXPECT_EQ(hub.CurrentWeapon(), rifle.id);
  // A yaw of 90 degrees turns the camera's forward axis from +Z to +X, the direction expected
  // below; zero spread then makes that comparison exact enough for its small tolerance.
  camera.transform().SetLocalEulerAngles({0, 90, 0});
  Gun(rifle).GetComponent<Weapon>()->def.spreadStill = 0;
  Click();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].bullet, "RifleBullet");
  EXPECT_EQ(shots[0].damage, 30.f);
  EXPECT_NEAR(glm::distance(shots[0].position, camera.transform().position()), 0.f, 1e-5f);
  EXPECT_NEAR(glm::distance(shots[0].direction, glm::vec3(1, 0, 0)), 0.f, 1e-5f) << "facing the camera's +Z";
  EXPECT_EQ(Loaded(), rifle.magazine - 1);
}

TEST_F(WeaponHandlerTest, AutomaticFiresAtItsRateWhileHeldAndSingleShotOncePerPress) {
  Arm();
  // The first shot at once, then one each interval, even where it is not a whole number of frames.
  struct Rate {
    float perMinute;
    std::size_t shotsInASecond;
  };
  // Shots fall at 0, one interval, two intervals and so on. At 700 per minute the interval is
  // about 0.0857 s, so 11 intervals fit into the second and 12 shots result; at 1100, 18 fit and
  // give 19. Rounding each interval up to whole frames would lose shots.
  for (Rate rate : {Rate{600, 10}, Rate{700, 12}, Rate{1100, 19}}) {
    SCOPED_TRACE(rate.perMinute);
    Gun(rifle).GetComponent<Weapon>()->def.fireRate = rate.perMinute;
    // A full magazine of 30 covers even the 19 shots of the fastest rate, so running dry cannot
    // limit the count.
    inventory.Selected()->loaded = rifle.magazine;
    shots.clear();
    Hold(true);
    Seconds(1.0f);
    Hold(false);
    Seconds(1.0f);
    EXPECT_EQ(shots.size(), rate.shotsInASecond);
  }

  shots.clear();
  ASSERT_TRUE(hub.TryNextWeapon());
  Step();
  Hold(true);
  Seconds(2.0f);  // held: a single-shot gun fires once
  Hold(false);
  Step();
  EXPECT_EQ(shots.size(), 1u);
  Click();
  EXPECT_EQ(shots.size(), 2u);
  Click();  // pressed again within its 0.5 s interval: nothing
  EXPECT_EQ(shots.size(), 2u);
  // The press made too early is dropped, not stored: after the wait the count rises to 3, not 4.
  Seconds(0.5f);
  Click();
  EXPECT_EQ(shots.size(), 3u);
}

TEST_F(WeaponHandlerTest, AnEmptyMagazineFiresNothingAndSignalsOncePerPress) {
  inventory.GiveWeapon(rifle, 0, rifle.id);
  int dry = 0;
  // Any gun other than the rifle adds 100, so a signal carrying the wrong definition cannot pass
  // as the expected 2.
  handler->dryFired.Add([&](const WeaponDef& def) { dry += def.name == "Rifle" ? 1 : 100; });
  Step();
  Hold(true);
  Seconds(0.5f);
  Hold(false);
  Step();
  Click();
  EXPECT_TRUE(shots.empty());
  EXPECT_EQ(dry, 2);
}

TEST_F(WeaponHandlerTest, AReloadBringsRoundsWhenItsTimeIsUpAndPlaysItsClip) {
  Arm(/*rifleSpare=*/20);
  Hold(true);
  Seconds(1.0f);  // ten rounds out
  Hold(false);
  Step();
  ASSERT_EQ(Loaded(), 20);
  ASSERT_TRUE(hub.reload.TryStart());
  EXPECT_FALSE(hub.reload.TryStart()) << "one reload at a time";
  // The reload takes 1 s, so the checks fall at 0.9 s, just before the rounds arrive, and at 1.05
  // s, just after. Ten of the 20 spare rounds then fill the magazine from 20 to 30.
  Seconds(0.9f);
  EXPECT_EQ(Loaded(), 20) << "not before the reload time";
  EXPECT_TRUE(hub.reload.IsActive());
  Seconds(0.15f);
  EXPECT_EQ(Loaded(), 30);
  EXPECT_EQ(Spare(), 10);
  EXPECT_FALSE(hub.reload.IsActive());
  EXPECT_EQ(Gun(rifle).GetComponent<playertest::ClipCalls>()->calls,
            (std::vector<std::string>{"clipout", "clipin"}));

  // A short spare count fills what it can.
  Hold(true);
  Seconds(2.0f);
  Hold(false);
  Step();
  // Two seconds at ten shots per second took 20 rounds, and only 10 spare remain for the 20 free
  // places.
  ASSERT_EQ(Loaded(), 10);
  ASSERT_TRUE(handler->TryStartReload());
  Seconds(1.1f);
  EXPECT_EQ(Loaded(), 20);
  EXPECT_EQ(Spare(), 0);
}

TEST_F(WeaponHandlerTest, AReloadIsRefusedWithAFullMagazineOrNoSpareRounds) {
  Arm(/*rifleSpare=*/0);
  EXPECT_FALSE(hub.reload.TryStart()) << "full magazine";
  // One round must go first, otherwise the full magazine would still be the reason for the
  // refusal.
  Click();
  EXPECT_FALSE(hub.reload.TryStart()) << "no spare rounds";
}

TEST_F(WeaponHandlerTest, TheFirePauseCountsFromTheReloadsStart) {
  // The game sets the pause to the reload clip's length, read from the gun's animator.
  EXPECT_FLOAT_EQ(Gun(pistol).GetComponent<WeaponReloader>()->ReloadClipLength(), 0.8f);
  engine::Object& bare = world.CreateObject("Bare", &arms.transform());
  EXPECT_EQ(bare.AddComponent<WeaponReloader>().ReloadClipLength(), 0.f) << "no animator, no clip";
  // The times below tell the two starting points apart: counted from the reload's start, the pause
  // ends at 1.5 s, between the checks at 1.2 s and 1.6 s; counted from the reload's end, it would
  // last until 2.5 s.
  handler->firePauseAfterReload = 1.5f;  // longer than the 1 s reload
  Arm();
  Click();
  ASSERT_TRUE(hub.reload.TryStart());
  Hold(true);
  Seconds(1.2f);  // the rounds are in, the pause still runs
  EXPECT_EQ(Loaded(), rifle.magazine);
  EXPECT_EQ(shots.size(), 1u) << "no shot during the reload or its pause";
  Seconds(0.4f);
  EXPECT_GE(shots.size(), 2u) << "fires once the pause is over";
}

TEST_F(WeaponHandlerTest, AWeaponSwitchInterruptsAReloadWhichGivesNothing) {
  Arm();
  Click();
  ASSERT_TRUE(hub.reload.TryStart());
  Seconds(0.5f);
  ASSERT_TRUE(hub.TryNextWeapon());
  Step();
  EXPECT_FALSE(hub.reload.IsActive());
  EXPECT_FALSE(Gun(rifle).activeSelf());
  ASSERT_TRUE(hub.TryNextWeapon());
  // Longer than the half second the reload had left, so one that was merely suspended by the
  // switch would finish here and change the counts.
  Seconds(1.0f);
  EXPECT_EQ(Loaded(), rifle.magazine - 1);
  EXPECT_EQ(Spare(), 60);
  Click();
  EXPECT_EQ(shots.size(), 2u) << "no pause is left from the interrupted reload";
}

TEST_F(WeaponHandlerTest, DeathEndsAReloadWithoutRounds) {
  Arm();
  Click();
  ASSERT_TRUE(hub.reload.TryStart());
  health.Damage(500);
  // Runs past the reload's 1 s, so a reload that outlived the player would show up in the loaded
  // rounds.
  Seconds(1.5f);
  EXPECT_FALSE(hub.reload.IsActive());
  EXPECT_EQ(Loaded(), rifle.magazine - 1);
}

// The defaults describe every gate open, so each case below names only the one it closes.
struct Gate {
  const char* name;
  bool gameplayInput = true;
  bool dead = false;
  bool shootAreaOn = true;
  bool inventoryOn = true;
};

TEST_F(WeaponHandlerTest, NothingFiresWhileAnyGateIsClosed) {
  Arm();
  engine::Object& areas = world.CreateObject("TouchAreas");
  auto& shootArea = areas.AddComponent<TouchArea>();
  shootArea.kind = TouchArea::Kind::Shoot;
  const Gate gates[] = {
      {.name = "gameplay input off", .gameplayInput = false},
      {.name = "dead activity on", .dead = true},
      {.name = "shoot area disabled", .shootAreaOn = false},
      {.name = "inventory disabled", .inventoryOn = false},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.name);
    hub.SetGameplayInput(g.gameplayInput);
    if (g.dead) hub.dead.TryStart();
    shootArea.SetEnabled(g.shootAreaOn);
    inventory.SetEnabled(g.inventoryOn);
    shots.clear();
    Hold(true);
    Seconds(0.5f);
    Hold(false);
    Step();
    EXPECT_TRUE(shots.empty());
    // Open again: the same trigger fires.
    hub.SetGameplayInput(true);
    hub.dead.Stop();
    shootArea.SetEnabled(true);
    inventory.SetEnabled(true);
    Click();
    EXPECT_EQ(shots.size(), 1u);
    Seconds(0.2f);
  }
}

// The angle of each shot off the aim, over many seeded shots.
struct SpreadStats {
  float mean = 0, max = 0;
};

TEST_F(WeaponHandlerTest, ShotsScatterWithinTheStillConeAndWiderWhileMoving) {
  // The rifle alone, given afresh each time, so it is the selection.
  auto measure = [&](bool moving) {
    inventory.RemoveWeapon("Rifle", rifle.id);
    inventory.GiveWeapon(rifle, rifle.magazine, rifle.id);
    // Enough that spare rounds never run out: twenty reloads of 30 use at most 600.
    inventory.AddAmmo("RifleAmmo", 100000);
    Input::SetMove(moving ? glm::vec2(0, 1) : glm::vec2(0));
    shots.clear();
    Step();
    Hold(true);
    for (int reload = 0; reload < 20; ++reload) {
      // The frame limit keeps the loop from running forever if the gun stops firing with rounds
      // left.
      for (int frame = 0; frame < 600 && Loaded() > 0; ++frame) Step();
      hub.reload.TryStart();
      Seconds(1.1f);
    }
    Hold(false);
    Step();
    SpreadStats s;
    for (const auto& shot : shots) {
      // The aim is +Z, so z of the unit direction is the cosine of the angle off it. Rounding can
      // push z slightly above 1, where acos would return NaN, hence the clamp.
      float angle = glm::degrees(std::acos(std::clamp(shot.direction.z, -1.f, 1.f)));
      s.mean += angle / float(shots.size());
      s.max = std::max(s.max, angle);
    }
    return s;
  };
  SpreadStats still = measure(false);
  SpreadStats moving = measure(true);
  // The shots still held here are those of the moving run, since each measurement clears the list
  // first.
  ASSERT_GE(shots.size(), 500u);
  // Uniform over the cone's disc: the mean angle is two thirds of the half-angle.
  EXPECT_LE(still.max, rifle.spreadStill + 1e-3f);
  EXPECT_NEAR(still.mean, rifle.spreadStill * 2 / 3, 0.05f);
  EXPECT_LE(moving.max, rifle.spreadMoving + 1e-3f);
  EXPECT_NEAR(moving.mean, rifle.spreadMoving * 2 / 3, 0.2f);
  EXPECT_GT(moving.max, rifle.spreadStill * 2) << "moving shots leave the still cone";
}

TEST_F(WeaponHandlerTest, RecoilLiftsABurstAndSettlesBack) {
  Gun(rifle).GetComponent<Weapon>()->def.recoil = 1.f;
  Gun(rifle).GetComponent<Weapon>()->def.spreadStill = 0;
  Arm();
  Hold(true);
  Seconds(0.5f);
  Hold(false);
  Step();
  // At 600 per minute, half a second holds the shots at 0, 0.1, 0.2, 0.3 and 0.4 s.
  ASSERT_EQ(shots.size(), 5u);
  // The first shot leaves level, because its own recoil only affects the shots after it.
  EXPECT_NEAR(shots[0].direction.y, 0.f, 1e-5f);
  EXPECT_GT(shots[4].direction.y, shots[1].direction.y) << "later shots of a burst climb";
  Seconds(3.f);
  // Exactly zero is expected, so the recovery must reach its end rather than just approach it.
  EXPECT_EQ(handler->recoilPitch(), 0.f);
}

TEST_F(WeaponHandlerTest, TheNextWeaponPressCyclesOverTheWeaponsHeld) {
  WeaponDef third = playertest::Rifle();
  third.id = 3;
  third.name = "Carbine";
  {
    engine::BuildScope build(world);
    AddGun(third, 1.f);
  }
  Arm();
  inventory.GiveWeapon(third, 30, third.id);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Input::PressNextWeapon();
    Step();
    seen.push_back(hub.CurrentWeapon());
  }
  // Four presses over three weapons pass through them in the order they were given and wrap round,
  // ending on the pistol, which is the one removed below.
  EXPECT_EQ(seen, (std::vector<int>{pistol.id, third.id, rifle.id, pistol.id}));
  EXPECT_TRUE(Gun(pistol).activeSelf());
  EXPECT_FALSE(Gun(third).activeSelf());

  hub.SetGameplayInput(false);
  EXPECT_FALSE(hub.TryNextWeapon());
  hub.SetGameplayInput(true);
  inventory.RemoveWeapon("Pistol", pistol.id);  // the selection moves on to the next held
  Step();
  EXPECT_EQ(hub.CurrentWeapon(), third.id);
  EXPECT_TRUE(Gun(third).activeSelf());
}

TEST_F(WeaponHandlerTest, FiringAllocatesNothingOnceWarm) {
  // The 1.5 s of fire use about 15 of the 30 loaded rounds, so no reload falls inside the measured
  // second.
  Arm(/*rifleSpare=*/1000);
  Hold(true);
  Seconds(0.5f);  // warm: first shots, events, routines
  long before = testsupport::NewCalls();
  std::size_t shotsBefore = shots.size();
  Seconds(1.0f);
  long allocations = testsupport::NewCalls() - before;
  Hold(false);
  Step();
  // Guards the zero below: without it, a gun that had stopped firing would pass as allocating
  // nothing.
  EXPECT_GE(shots.size() - shotsBefore, 9u);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace framework
