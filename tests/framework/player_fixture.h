#pragma once
// A player as the game builds one, small: the player object with its event hub, inventory and
// damage handler; under it the camera the shots start from and the weapon handler with two guns,
// each with a reloader and an animator whose reload clip calls operations recorded on the gun.
// The bullet factory records every shot into a list reserved up front.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "framework/input.h"
#include "framework/inventory.h"
#include "framework/player_damage_handler.h"
#include "framework/player_events.h"
#include "framework/weapon.h"
#include "framework/weapon_handler.h"
#include "framework/weapon_reloader.h"

namespace playertest {

// The named operations a gun's reload clip calls, in order.
class ClipCalls : public engine::Component {
 public:
  std::vector<std::string> calls;
  void Play_clipout() { calls.emplace_back("clipout"); }
  void Play_clipin() { calls.emplace_back("clipin"); }
  ENGINE_MESSAGES(ENGINE_MESSAGE(ClipCalls, Play_clipout), ENGINE_MESSAGE(ClipCalls, Play_clipin))
};

struct RecordedShot {
  std::string_view bullet;
  glm::vec3 position;
  glm::vec3 direction;
  float damage;
};

inline framework::WeaponDef Rifle() {
  framework::WeaponDef d;
  d.id = 2;
  d.name = "Rifle";
  d.damage = 30;
  d.fireRate = 600;  // a shot every 0.1 s
  d.automatic = true;
  d.magazine = 30;
  d.reloadTime = 1.0f;
  d.spreadStill = 1;
  d.spreadMoving = 4;
  d.recoil = 0;
  d.ammo = "RifleAmmo";
  d.bullet = "RifleBullet";
  return d;
}

inline framework::WeaponDef Pistol() {
  framework::WeaponDef d = Rifle();
  d.id = 1;
  d.name = "Pistol";
  d.fireRate = 120;  // a shot every 0.5 s
  d.automatic = false;
  d.magazine = 12;
  d.ammo = "PistolAmmo";
  d.bullet = "PistolBullet";
  return d;
}

class PlayerFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  engine::World world;
  engine::Object& player = world.CreateObject("Player");
  framework::PlayerEvents& hub = player.AddComponent<framework::PlayerEvents>();
  framework::PlayerInventory& inventory = player.AddComponent<framework::PlayerInventory>();
  framework::PlayerDamageHandler& health = player.AddComponent<framework::PlayerDamageHandler>();
  engine::Object& camera = world.CreateObject("Camera", &player.transform());
  engine::Object& arms = world.CreateObject("Weapons", &camera.transform());
  framework::WeaponHandler* handler = nullptr;
  framework::WeaponDef rifle = Rifle();
  framework::WeaponDef pistol = Pistol();
  std::vector<RecordedShot> shots;

  void SetUp() override {
    framework::Input::Reset();
    engine::Random::InitState(7);
    shots.reserve(4096);
    hub.inventory = engine::Ref<framework::PlayerInventory>(inventory);
    hub.damageHandler = engine::Ref<framework::PlayerDamageHandler>(health);
    health.events = engine::Ref<framework::PlayerEvents>(hub);
    camera.transform().SetLocalPosition({0, 1.6f, 0});
    {
      engine::BuildScope build(world);
      AddGun(rifle, 1.0f);
      AddGun(pistol, 0.8f);
      handler = &arms.AddComponent<framework::WeaponHandler>();
      handler->shotOrigin = camera.ref();
      handler->bulletFactory = [this](const framework::BulletShot& shot) {
        shots.push_back(
            {shot.bulletTemplate, shot.position, shot.rotation * glm::vec3(0, 0, 1), shot.damage});
      };
    }
  }
  void TearDown() override { framework::Input::Reset(); }

  engine::Object& AddGun(const framework::WeaponDef& def, float clipSeconds) {
    engine::Object& gun = world.CreateObject(def.name, &arms.transform());
    gun.AddComponent<framework::Weapon>().def = def;
    gun.AddComponent<framework::WeaponReloader>();
    gun.AddComponent<ClipCalls>();
    auto built = engine::anim::BuildController(framework::WeaponAnimatorDef(
        def.name, clipSeconds, {{0.1f, "Play_clipout"}, {clipSeconds - 0.1f, "Play_clipin"}}));
    EXPECT_TRUE(built) << built.error;
    gun.AddComponent<engine::anim::Animator>(built.controller);
    return gun;
  }
  engine::Object& Gun(const framework::WeaponDef& def) { return arms.transform().Find(def.name)->object(); }

  // Gives the rifle (selected first) and the pistol, full, with spare rounds.
  void Arm(int rifleSpare = 60, int pistolSpare = 24) {
    inventory.GiveWeapon(rifle, rifle.magazine, rifle.id);
    inventory.GiveWeapon(pistol, pistol.magazine, pistol.id);
    inventory.AddAmmo(engine::Name(rifle.ammo), rifleSpare);
    inventory.AddAmmo(engine::Name(pistol.ammo), pistolSpare);
    Step();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world.Step(kFrame);
      framework::Input::EndFrame();
    }
  }
  void Seconds(float seconds) { Step(int(seconds / kFrame + 0.5f)); }
  void Hold(bool on) { framework::Input::SetFire(on); }
  // One press: held for a frame, released for a frame.
  void Click() {
    Hold(true);
    Step();
    Hold(false);
    Step();
  }
  int Loaded() const { return hub.CurrentAmmo(); }
  int Spare() const { return hub.CurrentSpareAmmo(); }
};

}  // namespace playertest
