/*
 * Kills an object that carries both a framework damage handler and an XM_Respawner, switches it
 * off and lets the respawn delay run out. Only the same-position mode may bring it back, active
 * and with full health.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "framework/player_damage_handler.h"
#include "game/enemies/xm_respawner.h"

namespace game {
namespace {

TEST(XM_Respawner, BringsBackAFrameworkHandlersObjectWithFullHealthOnlyInSamePositionMode) {
  struct Case {
    const char* name;
    XM_Respawner::RespawnMode mode;
    bool backAfterTwoSeconds;
  };
  for (const Case& c : {Case{"same position", XM_Respawner::RespawnMode::SamePosition, true},
                        Case{"no respawn", XM_Respawner::RespawnMode::DontRespawn, false}}) {
    engine::World world;
    engine::Object& dummy = world.CreateObject("Dummy");
    auto& health = dummy.AddComponent<framework::PlayerDamageHandler>();
    auto& respawner = dummy.AddComponent<XM_Respawner>();
    respawner.respawnMode = c.mode;
    // Equal bounds fix the delay at 1.5 s, so the outcome does not hang on a random draw.
    respawner.MinRespawnTime = respawner.MaxRespawnTime = 1.5f;
    world.Step(1.f / 60.f);
    health.Damage(500.f);  // sends "Die"
    ASSERT_TRUE(health.isDead()) << c.name;
    dummy.SetActive(false);  // what the game does with a dead dummy
    // 120 steps make 2 s, past the 1.5 s delay, which must keep running while the object is
    // inactive.
    for (int i = 0; i < 120; ++i) world.Step(1.f / 60.f);
    EXPECT_EQ(dummy.activeSelf(), c.backAfterTwoSeconds) << c.name;
    EXPECT_EQ(!health.isDead(), c.backAfterTwoSeconds) << c.name;
    if (c.backAfterTwoSeconds) {
      EXPECT_FLOAT_EQ(health.currentHealth(), health.maxHealth) << c.name;
    }
  }
}

}  // namespace
}  // namespace game
