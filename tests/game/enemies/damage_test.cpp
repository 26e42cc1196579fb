/*
 * Checks how a damage handler turns hits into health, messages, tally counts and the removal of
 * its body. Targets are hit either by a direct call on the handler or by a message to its object;
 * the direct call leaves no Damage or HeadShot entry in the recorder. The first blood flag, the
 * tally and the spawn counter are shared by all targets, so the expected values depend on the
 * order of the hits or on a count taken beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/prefab.h"
#include "game/enemies/hit_effect.h"
#include "game/level/xm_game_ui.h"
#include "game/state/xm_utility.h"
#include "tests/game/enemies/combat_fixture.h"

namespace combattest {
namespace {

using game::XM_DamageHandler;

// Counts the copies handed out: a routine that reaches the end of the frame (the pool's preload
// switches a new copy off before that).
struct SpawnCounter : engine::Component {
  // Static, so it keeps growing from copy to copy; a reader compares it with a value saved
  // earlier.
  static inline int spawned = 0;
  void OnEnable() override { StartRoutine(Count()); }
  engine::Routine Count() {
    co_await engine::WaitForEndOfFrame();
    ++spawned;
  }
};

// A body can leave by being destroyed, which empties the Ref or marks the object as going, or by
// being switched off, as when it is hidden or pooled.
bool Present(const engine::Ref<Object>& o) {
  return o && o->activeSelf() && !o->IsDestroying();
}

bool CollidersOn(const XM_DamageHandler& h) {
  std::vector<engine::Collider*> colliders;
  h.object().GetComponentsInChildren(colliders);
  for (engine::Collider* c : colliders)
    if (!c->enabled()) return false;
  // A target with no colliders gives false too, so a test that expects false first asserts true on
  // the living target.
  return !colliders.empty();
}

TEST_F(CombatTest, BodyHitsSpreadFromFiveBelowToFourAboveAndNeverHealPastTheMaximum) {
  struct Case {
    float damage;
    int lowest, highest;  // health after one hit on 100
  };
  // The spread applies to the rounded damage. 20 takes 15 to 24 and leaves 76 to 85; 3 would take
  // -2 to 7, and its lower end is capped at 100 health. 19.6 behaves as 20, where dropping the
  // fraction would give 77 to 86.
  for (const Case& c : {Case{20.f, 76, 85}, Case{3.f, 93, 100}, Case{19.6f, 76, 85}}) {
    std::set<int> seen;
    XM_DamageHandler& h = Target({0, 0, 5});
    for (int i = 0; i < 300; ++i) {
      // Off and on again starts a new life at full health, so the 300 hits are separate samples
      // and do not add up.
      h.SetEnabled(false);
      h.SetEnabled(true);
      h.Damage(c.damage);
      seen.insert(h.currentHealth);
    }
    EXPECT_EQ(*seen.begin(), c.lowest) << "damage " << c.damage;
    EXPECT_EQ(*seen.rbegin(), c.highest) << "damage " << c.damage;
  }
}

TEST_F(CombatTest, FirstBloodComesOnceBeforeTheFirstBodyHitsOwnMessagesAndNeverWithHeadHits) {
  XM_DamageHandler& a = Target({0, 0, 5});
  XM_DamageHandler& b = Target({3, 0, 5});
  // The head hit goes first to show that it neither announces first blood nor uses it up.
  world.SendMessage(a.object(), "HeadShot", 10.f);
  EXPECT_EQ(RecorderOf(a).seen, (std::vector<std::string>{"HeadShot 10", "DoDamage"}));
  world.SendMessage(a.object(), "Damage", 20.f);
  world.SendMessage(b.object(), "Damage", 20.f);
  EXPECT_EQ(RecorderOf(a).seen,
            (std::vector<std::string>{"HeadShot 10", "DoDamage", "Damage 20", "FirstBlood", "DoDamage"}));
  // This is b's first hit, yet it brings no FirstBlood: the flag belongs to the game, not to the
  // target.
  EXPECT_EQ(RecorderOf(b).seen, (std::vector<std::string>{"Damage 20", "DoDamage"}));
  EXPECT_TRUE(game::XM_Data.hasFirstBlood);
}

TEST_F(CombatTest, AHeadHitOf1000KillsAtOnceTurnsTheCollidersOffAndCountsAHeadshot) {
  XM_DamageHandler& h = Target({0, 0, 5});
  h.tallyAs = XM_DamageHandler::TallyKind::Enemy;
  h.myDestroyMode = XM_DamageHandler::DestroyMode::DestroyWhenGameOver;
  ASSERT_TRUE(CollidersOn(h));
  h.HeadShot(1000.f);
  EXPECT_EQ(RecorderOf(h).Count("DoDie"), 1);
  EXPECT_EQ(RecorderOf(h).Count("DoDamage"), 0);
  EXPECT_EQ(h.currentHealth, 0);
  EXPECT_FALSE(CollidersOn(h));
  EXPECT_EQ(tally().kills, 1);
  EXPECT_EQ(tally().headshots, 1);
}

TEST_F(CombatTest, ADeadLifeTakesNoMoreHitsSoAKillFollowedByAHeadShotCountsOnce) {
  XM_DamageHandler& h = Target({0, 0, 5}, 10);
  h.tallyAs = XM_DamageHandler::TallyKind::Enemy;
  h.myDestroyMode = XM_DamageHandler::DestroyMode::DestroyNow;
  h.Damage(500.f);
  h.HeadShot(1000.f);  // the same bullet's second message, or a forwarder's
  h.Damage(500.f);
  EXPECT_EQ(RecorderOf(h).Count("DoDie"), 1);
  EXPECT_EQ(tally().kills, 1);
  EXPECT_EQ(tally().headshots, 0);
  EXPECT_EQ(pool->ParkedCount("Target"), 0) << "no list by that name: destroyed once, not twice";
}

TEST_F(CombatTest, AmountsThatAreNotAFiniteNumberOfZeroOrMoreAreRefused) {
  XM_DamageHandler& h = Target({0, 0, 5});
  std::vector<std::string> warnings;
  const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  for (float bad : {std::nanf(""), -30.f, std::numeric_limits<float>::infinity()}) h.HeadShot(bad);
  // The sink writes to this test's local list, so it must be removed before that list goes out of
  // scope.
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(h.currentHealth, 100);
  EXPECT_EQ(warnings.size(), 3u);
}

TEST_F(CombatTest, EachRemovalModeRemovesHidesOrKeepsTheBodyAndSpawnsItsDeathEffect) {
  engine::Resources::Register("Splinters", [](Object& root) {
    root.AddComponent<SpawnCounter>();
    root.AddComponent<game::HitEffect>().m_HitEffectLifeTime = 0.5f;
  });
  struct Case {
    const char* name;
    XM_DamageHandler::DestroyMode destroy;
    XM_DamageHandler::RespawnMode respawn;
    float destroyDelay, respawnTime;
    bool activeAtOnce, activeAfterOneSecond, activeAfterThreeSeconds;
    int effectsAfterThreeSeconds;
  };
  using D = XM_DamageHandler::DestroyMode;
  using R = XM_DamageHandler::RespawnMode;
  const Case cases[] = {
      {"now, gone", D::DestroyNow, R::DontRespawn, 0, 0, false, false, false, 1},
      {"after 2 s, gone", D::DelayDestroy, R::DontRespawn, 2, 0, true, true, false, 1},
      {"hidden at once, back after 2 s", D::DestroyNow, R::SamePosition, 0, 2, false, false, true, 1},
      {"kept until the level is quit", D::DestroyWhenGameOver, R::SamePosition, 0, 1, true, true, true, 0},
  };
  for (const Case& c : cases) {
    XM_DamageHandler& h = Target({0, 0, 5});
    h.object().SetName(c.name);
    h.myDestroyMode = c.destroy;
    h.myRespawnMode = c.respawn;
    // Equal ends take the chance out of the delays, so a 2 s timer falls clearly between the
    // checks at one and three seconds.
    h.minDestroyDelay = h.maxDestroyDelay = c.destroyDelay;
    h.minRespawnTime = h.maxRespawnTime = c.respawnTime;
    h.deathSpawnObjects = {engine::Resources::Load("Splinters")};
    // Taken before the kill, because the handler may go with its body while a Ref can still be
    // asked.
    engine::Ref<Object> body = h.object().ref();
    const int effectsBefore = SpawnCounter::spawned;
    h.HeadShot(1000.f);
    EXPECT_EQ(Present(body), c.activeAtOnce) << c.name;
    Frames(60);
    EXPECT_EQ(Present(body), c.activeAfterOneSecond) << c.name;
    Frames(120);
    EXPECT_EQ(Present(body), c.activeAfterThreeSeconds) << c.name;
    EXPECT_EQ(SpawnCounter::spawned - effectsBefore, c.effectsAfterThreeSeconds) << c.name;
    // A body kept until the quit is present as well, but it is still dead, so it is left out here.
    // The condition also keeps h from being read once its object is gone.
    if (c.activeAfterThreeSeconds && c.respawn == R::SamePosition && c.destroy != D::DestroyWhenGameOver) {
      EXPECT_EQ(h.currentHealth, 100) << c.name;
      EXPECT_TRUE(CollidersOn(h)) << c.name;
      EXPECT_FALSE(h.isDead()) << c.name;
    }
    if (c.destroy == D::DestroyWhenGameOver) {
      game::XM_GameUI::TriggerOnQuitLevel();
      EXPECT_FALSE(Present(body)) << c.name << ": leaves with the level";
    }
  }
}

TEST_F(CombatTest, ARemovalTimerOfAnEarlierLifeLeavesThePooledCopysNextLifeAlone) {
  const engine::Prefab& enemy = engine::Resources::Register("Dummy", [](Object& root) {
    root.AddComponent<engine::BoxCollider>();
    auto& h = root.AddComponent<XM_DamageHandler>();
    h.minDestroyDelay = h.maxDestroyDelay = 2.f;
  });
  Object* first = game::XM_Utility::Instantiate(&enemy, {0, 0, 5}, glm::quat(1, 0, 0, 0), nullptr);
  first->GetComponent<XM_DamageHandler>()->HeadShot(1000.f);
  // After half a second the 2 s timer has 1.5 s left, so it would run out within the 3 s stepped
  // below.
  Frames(30);
  game::XM_GameUI::TriggerOnQuitLevel();  // the next level: the dead body goes back early
  Object* again = game::XM_Utility::Instantiate(&enemy, {1, 0, 5}, glm::quat(1, 0, 0, 0), nullptr);
  ASSERT_EQ(again, first) << "the pool hands out the same copy";
  Frames(180);
  EXPECT_TRUE(again->activeSelf()) << "the old death's timer must not remove the new life";
  EXPECT_FALSE(again->GetComponent<XM_DamageHandler>()->isDead());
}

TEST_F(CombatTest, AForwarderWithoutATargetDropsTheHitWithAnError) {
  Object& part = world.CreateObject("Part");
  part.AddComponent<game::XM_DamageTransfer>();
  std::vector<std::string> errors;
  const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
  world.SendMessage(part, "Damage", 10.f);
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(errors, (std::vector<std::string>{"There is no TargeObject!"}));
}

}  // namespace
}  // namespace combattest
