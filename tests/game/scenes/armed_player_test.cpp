/*
 * Loads the MazeWall scene and checks the armed player built into it, from the controller's
 * references down to bullets leaving the camera. The fixture resets the global game data and input
 * around each test, because both outlive the world. Tests grant a gun by setting its flag in the
 * game data and having the inventory reread it, then hold or tap fire through the input and run
 * the clock. Results are read from the player's ammo and health, the combat tally, the tagged
 * bullet copies and the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/camera.h"
#include "framework/input.h"
#include "framework/inventory.h"
#include "framework/look.h"
#include "framework/player_damage_handler.h"
#include "framework/player_events.h"
#include "framework/weapon.h"
#include "framework/weapon_handler.h"
#include "framework/weapon_reloader.h"
#include "game/audio/xm_weapon_sound.h"
#include "game/level/xm_game_ui.h"
#include "game/level/xm_player_inventory.h"
#include "game/level/xm_set_reload_time.h"
#include "game/level/xm_sniper_gun.h"
#include "game/scenes/armed_player.h"
#include "game/scenes/game_resources.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"

namespace game {
namespace {

using engine::Object;

constexpr float kStep = 1.f / 60.f;

class ArmedPlayerTest : public ::testing::Test {
 protected:
  engine::World world;
  void SetUp() override {
    XM_Data = {};
    framework::Input::Reset();
    RegisterGameResources();
    // The AK47's bullet as a stand-in: a tagged, inert copy.
    engine::Resources::Register("playerBullet_AK47", [](Object& root) { root.SetTag("StandInBullet"); });
    engine::Random::InitState(2);
    ASSERT_TRUE(world.LoadSceneNow("MazeWall"));
    world.Step(kStep);
  }
  void TearDown() override {
    framework::Input::Reset();
    XM_Data = {};
  }
  XM_GameUI& ui() { return *XM_GameUI::Instance; }
  Object& Player() { return *ui().Player; }
  // Looks up a gun by its object name under the weapon camera's Weapons node. The results are
  // dereferenced unchecked, so the name must be one from the gun catalog.
  Object& Gun(std::string_view name) {
    return ui().myWeaponCamera->transform().Find("Weapons")->Find(name)->object();
  }
  // Takes a pointer to the ownership field, so one helper serves any gun. Setting the flag is not
  // enough: the inventory has to reread the data, and the step lets the change take effect.
  void Own(int XM_DataState::*flag) {
    XM_Data.*flag = 1;
    ui().myXM_PlayerInventory->OnUpdateWeaponList();
    world.Step(kStep);
  }
  void Run(float seconds) { world.RunFor(seconds); }
};

TEST_F(ArmedPlayerTest, ThePlayerCarriesTheHubHealthInventoryAndBridgeTheControllerRefersTo) {
  Object& player = Player();
  EXPECT_EQ(ui().myPlayerEvent.get(), player.GetComponent<framework::PlayerEvents>());
  EXPECT_EQ(ui().myDamageHandler.get(), player.GetComponent<framework::PlayerDamageHandler>());
  EXPECT_EQ(ui().myXM_PlayerInventory.get(), player.GetComponent<XM_PlayerInventory>());
  ASSERT_TRUE(ui().MoveCollider && ui().ShootCollider);
  EXPECT_EQ(ui().MoveCollider->kind, framework::TouchArea::Kind::Move);
  EXPECT_EQ(ui().ShootCollider->kind, framework::TouchArea::Kind::Shoot);
  ASSERT_TRUE(ui().myMainCamera && ui().myWeaponCamera);
  EXPECT_TRUE(ui().myWeaponCamera->weaponOnly);
  EXPECT_EQ(ui().myPlayerEvent->CurrentWeapon(), 0) << "every visit starts without weapons";

  // "Damage" goes to the object of the collider a shot hits: the player's own.
  ASSERT_NE(player.GetComponent<engine::CapsuleCollider>(), nullptr);
  EXPECT_EQ(ui().myDamageHandler->maxHealth, 100.f);
  // Sent by name, as a hit would send it, to prove the message reaches the damage handler: 100
  // less 30 leaves 70.
  engine::SendMessage(player, "Damage", 30.f);
  EXPECT_EQ(ui().myPlayerEvent->Health(), 70.f);
}

TEST_F(ArmedPlayerTest, EachGunOfTheFileHangsHiddenUnderTheWeaponCameraWithItsParts) {
  const framework::WeaponCatalog& catalog = GunCatalog();
  ASSERT_EQ(catalog.weapons.size(), 7u);
  for (const framework::WeaponDef& def : catalog.weapons) {
    SCOPED_TRACE(def.name);
    Object& gun = Gun(def.name);
    EXPECT_FALSE(gun.activeSelf()) << "nothing is drawn before a weapon is owned";
    ASSERT_NE(gun.GetComponent<framework::Weapon>(), nullptr);
    EXPECT_EQ(gun.GetComponent<framework::Weapon>()->def.bullet, def.bullet);
    EXPECT_NE(gun.GetComponent<framework::WeaponReloader>(), nullptr);
    EXPECT_NE(gun.GetComponent<engine::anim::Animator>(), nullptr);
    EXPECT_NE(gun.GetComponent<XM_WeaponSound>(), nullptr);
    EXPECT_NE(gun.GetComponent<XM_SetReloadTime>(), nullptr);
    // The comparison works both ways: M95 must have the sniper component and the other guns must
    // not.
    EXPECT_EQ(gun.GetComponent<XM_SniperGun>() != nullptr, def.name == "M95");
  }
}

TEST_F(ArmedPlayerTest, AnOwnedGunIsDrawnWaitsOutItsReloadClipAndShootsBulletsFromTheCamera) {
  Own(&XM_DataState::has_AK47_Count);
  Object& ak = Gun("AK47");
  EXPECT_TRUE(ak.activeSelf());
  auto& handler = *Player().GetComponentInChildren<framework::WeaponHandler>();
  EXPECT_FLOAT_EQ(handler.firePauseAfterReload, 2.4f) << "the fire pause is the reload clip's length";

  framework::Input::SetFire(true);
  // Fire stays held for half a second, so the gun repeats; the exact number of shots is taken from
  // the tally afterwards.
  Run(0.5f);
  framework::Input::SetFire(false);
  std::vector<Object*> bullets;
  world.FindObjectsWithTag("StandInBullet", bullets);
  const int shots = CombatTally::Of(world).shotsFired;
  EXPECT_GE(shots, 4);
  EXPECT_EQ(int(bullets.size()), shots) << "one bullet per shot";
  // The count starts at 30 rounds, so 4 shots, for instance, would leave 26.
  EXPECT_EQ(ui().myPlayerEvent->CurrentAmmo(), 30 - shots);
  const engine::Transform& camera = ui().myMainCamera->transform();
  for (const Object* b : bullets) {
    // Bullets start at the main camera's position, and the inert copies stay there, so the
    // distance can be checked after firing.
    EXPECT_LT(glm::distance(b->transform().position(), camera.position()), 1e-4f);
    // The dot product of two unit vectors is the cosine of the angle between them. Rounding can
    // push it just above 1, where acos gives NaN, hence the cap.
    const float off =
        glm::degrees(std::acos(std::min(1.f, glm::dot(b->transform().forward(), camera.forward()))));
    EXPECT_LT(off, 6.f) << "the shot faces the camera's way, within spread and recoil";
  }
}

TEST_F(ArmedPlayerTest, AShotWithoutItsBulletTemplateStillCountsAndIsReportedOnce) {
  engine::LogCapture log;
  Own(&XM_DataState::has_Deagle_Count);
  // Every gun of the guns file has its template now; this one is made to miss.
  Gun("Deagle").GetComponent<framework::Weapon>()->def.bullet = "playerBullet_Missing";
  // Each pass presses fire for one step, then waits half a second with it released, giving three
  // separate shots.
  for (int i = 0; i < 3; ++i) {
    framework::Input::SetFire(true);
    world.Step(kStep);
    framework::Input::SetFire(false);
    Run(0.5f);
  }
  EXPECT_EQ(CombatTally::Of(world).shotsFired, 3);
  // Three shots miss their template, yet the warning appears once, so a lasting fault does not
  // flood the log.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no bullet template 'playerBullet_Missing'"), 1);
}

}  // namespace
}  // namespace game
