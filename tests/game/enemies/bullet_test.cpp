/*
 * Checks the path of a shot: the bullet casts at the end of the frame it was fired in, after the
 * late callbacks, and what it meets receives messages that a recorder keeps. The tests therefore
 * fire, step one frame and read the recorder. The last one sends damage to the player directly,
 * without a bullet.
 */
#include <gtest/gtest.h>

#include "framework/player_damage_handler.h"
#include "tests/game/enemies/combat_fixture.h"

namespace combattest {
namespace {

// Moves its object in the late callbacks, as an animated part does.
struct LateMover : engine::Component {
  glm::vec3 to{0.f};
  void OnLateUpdate() override { transform().SetPosition(to); }
};

TEST_F(CombatTest, ABulletHitsOnceAtTheEndOfItsFrameWithinItsRangeAndGoesBackToThePool) {
  struct Case {
    const char* name;
    float range;
    std::vector<std::string> seen;
  };
  // The target is 5 m ahead, so a range of 10 reaches it and a range of 4 ends short.
  const Case cases[] = {
      {"in range", 10.f, {"Damage 30", "FirstBlood", "DoDamage"}},
      {"target beyond the range", 4.f, {}},
  };
  for (const Case& c : cases) {
    // Cleared so that the hit is announced as "FirstBlood" again, whatever an earlier test left in
    // the shared data.
    game::XM_Data.hasFirstBlood = false;
    game::XM_DamageHandler& target = Target({0, 1, 5});
    Object* bullet = Fire({0, 1, 0}, 30.f, c.range);
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(RecorderOf(target).seen.empty()) << c.name << ": nothing before the frame's end";
    Frames(1);
    EXPECT_EQ(RecorderOf(target).seen, c.seen) << c.name;
    EXPECT_TRUE(bullet->activeSelf()) << c.name << ": still there for one more frame";
    Frames(2);
    EXPECT_FALSE(bullet->activeSelf()) << c.name;
    EXPECT_EQ(RecorderOf(target).seen, c.seen) << c.name << ": never a second hit";
    world.Destroy(target.object());
    Frames(1);
  }
  EXPECT_EQ(tally().shotsFired, 2);
  // The tally runs over both cases: two shots were fired, and only the one in range counts as a
  // hit.
  EXPECT_EQ(tally().hits, 1);
}

TEST_F(CombatTest, AColliderTaggedHeadGetsHeadShotWith1000WhateverTheWeaponsDamage) {
  game::XM_DamageHandler& target = Target({0, 1, 5}, 100, "Head");
  target.tallyAs = game::XM_DamageHandler::TallyKind::Enemy;
  target.myDestroyMode = game::XM_DamageHandler::DestroyMode::DestroyWhenGameOver;
  Fire({0, 1, 0}, 17.f);
  Frames(1);
  // The weapon's 17 appears nowhere; the head shot's 1000 takes its place.
  EXPECT_EQ(RecorderOf(target).seen, (std::vector<std::string>{"HeadShot 1000", "DoDie"}));
  EXPECT_EQ(tally().headshots, 1);
}

TEST_F(CombatTest, AWallInBetweenTakesTheShotAndTheTargetBehindItNothing) {
  game::XM_DamageHandler& target = Target({0, 1, 8});
  Object& wall = Wall({0, 1, 4});
  Fire({0, 1, 0});
  Frames(1);
  EXPECT_EQ(RecorderOf(wall).seen, (std::vector<std::string>{"Damage 30"}));
  EXPECT_TRUE(RecorderOf(target).seen.empty());
  EXPECT_EQ(tally().hits, 0) << "a wall takes no damage";
}

TEST_F(CombatTest, TheSecondBulletOfAFramePassesThroughWhatTheFirstKilled) {
  game::XM_DamageHandler& target = Target({0, 1, 5}, 10);
  target.myDestroyMode = game::XM_DamageHandler::DestroyMode::DestroyWhenGameOver;
  Object& wall = Wall({0, 1, 9});
  Fire({0, 1, 0}, 500.f);
  // Both bullets share one line and one frame. The first must switch the target's colliders off
  // before the second casts, so that the second flies on from 5 m to the wall at 9 m.
  Fire({0, 1, 0}, 500.f);
  Frames(1);
  EXPECT_EQ(RecorderOf(target).Count("DoDie"), 1);
  EXPECT_EQ(RecorderOf(target).Count("Damage 500"), 1) << "its colliders went off with the first hit";
  EXPECT_EQ(RecorderOf(wall).seen, (std::vector<std::string>{"Damage 500"}));
}

TEST_F(CombatTest, TheCastSeesPartsWhereTheFramesLateCallbacksLeftThem) {
  game::XM_DamageHandler& target = Target({5, 1, 5});
  // The target starts 5 m to the side of the line of fire, so a cast made before the late
  // callbacks would miss it.
  target.object().AddComponent<LateMover>().to = {0, 1, 5};
  Fire({0, 1, 0});
  Frames(1);
  EXPECT_EQ(RecorderOf(target).Count("Damage 30"), 1);
}

TEST_F(CombatTest, ABulletStartingInsideAColliderHitsTheNextSurfaceBeyondIt) {
  game::XM_DamageHandler& inside = Target({0, 1, 0});
  game::XM_DamageHandler& ahead = Target({0, 1, 5});
  Fire({0, 1, 0});
  Frames(1);
  // The bullet starts at this target's own position, and the cast passes over the collider it
  // starts in.
  EXPECT_TRUE(RecorderOf(inside).seen.empty());
  EXPECT_EQ(RecorderOf(ahead).Count("Damage 30"), 1);
}

TEST_F(CombatTest, DamageSentToThePlayersColliderReachesItsDamageHandler) {
  struct Case {
    const char* name;
    bool handlerOnTheColliderObject;
  };
  for (const Case& c : {Case{"handler beside the collider", true}, Case{"handler on a child", false}}) {
    Object& player = world.CreateObject("Player");
    player.AddComponent<engine::CapsuleCollider>();
    Object& holder =
        c.handlerOnTheColliderObject ? player : world.CreateObject("Health", &player.transform());
    auto& health = holder.AddComponent<framework::PlayerDamageHandler>();
    ASSERT_TRUE(game::RelayPlayerDamage(player)) << c.name;
    world.SendMessage(player, "Damage", 25.f);
    // 25 off 100 leaves 75; 50 would mean that the handler beside the collider got the message
    // both directly and through the relay.
    EXPECT_FLOAT_EQ(health.currentHealth(), 75.f) << c.name << ": hurt once, not twice";
    world.Destroy(player);
    Frames(1);
  }
}

}  // namespace
}  // namespace combattest
