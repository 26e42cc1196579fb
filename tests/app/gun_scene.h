#pragma once
// A small armed player as the arena scenes build one: the player (tagged "Player") with its event
// hub, inventory and damage handler; a camera pivot with the main camera and the weapon camera;
// under the weapon camera the weapon handler with two guns of the guns file (Deagle and AK47), each
// with a reloader and an animator playing its reload clip. Optionally a wall ahead to shoot at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/camera.h"
#include "framework/input.h"
#include "framework/inventory.h"
#include "framework/player_damage_handler.h"
#include "framework/player_events.h"
#include "framework/weapon.h"
#include "framework/weapon_file.h"
#include "framework/weapon_handler.h"
#include "framework/weapon_reloader.h"
#include "game/scenes/arena_block.h"

namespace guntest {

inline const framework::WeaponCatalog& Guns() {
  static const framework::WeaponCatalog catalog =
      framework::LoadWeaponFile(std::filesystem::path(OSSUARY_CONTENT_DIR) / "weapons" / "guns.json").catalog;
  return catalog;
}

struct GunScene {
  static constexpr float kFrame = 1.f / 60.f;

  engine::World world;
  engine::Object& player = world.CreateObject("Player");
  framework::PlayerEvents& hub = player.AddComponent<framework::PlayerEvents>();
  framework::PlayerInventory& inventory = player.AddComponent<framework::PlayerInventory>();
  framework::PlayerDamageHandler& health = player.AddComponent<framework::PlayerDamageHandler>();
  engine::Object& pivot = world.CreateObject("CameraPivot", &player.transform());
  engine::Object& mainCamera = world.CreateObject("MainCamera", &pivot.transform());
  engine::Object& weaponCamera = world.CreateObject("WeaponCamera", &pivot.transform());
  framework::WeaponHandler* handler = nullptr;
  framework::WeaponDef pistol = *Guns().Find("Deagle");
  framework::WeaponDef rifle = *Guns().Find("AK47");

  // `wallAhead`: metres to a wall straight ahead of the camera, 0 for none.
  explicit GunScene(float wallAhead = 0.f) {
    framework::Input::Reset();
    engine::Random::InitState(3);
    player.SetTag("Player");
    hub.inventory = engine::Ref<framework::PlayerInventory>(inventory);
    hub.damageHandler = engine::Ref<framework::PlayerDamageHandler>(health);
    health.events = engine::Ref<framework::PlayerEvents>(hub);
    pivot.transform().SetLocalPosition({0.f, 1.6f, 0.f});
    mainCamera.SetTag("MainCamera");
    mainCamera.AddComponent<framework::Camera>();
    auto& weapons = weaponCamera.AddComponent<framework::Camera>();
    weapons.weaponOnly = true;
    weapons.depth = 1;
    {
      engine::BuildScope build(world);
      AddGun(pistol);
      AddGun(rifle);
      handler = &weaponCamera.AddComponent<framework::WeaponHandler>();
      handler->shotOrigin = mainCamera.ref();
    }
    if (wallAhead > 0.f) AddBlock({0.f, 1.6f, wallAhead + 0.25f}, {8.f, 4.f, 0.5f}, {0.55f, 0.5f, 0.45f});
  }
  ~GunScene() { framework::Input::Reset(); }

  void AddGun(const framework::WeaponDef& def) {
    engine::Object& gun = world.CreateObject(def.name, &weaponCamera.transform());
    gun.AddComponent<framework::Weapon>().def = def;
    gun.AddComponent<framework::WeaponReloader>();
    auto built = engine::anim::BuildController(framework::WeaponAnimatorDef(def.name, def.reloadTime));
    EXPECT_TRUE(built) << built.error;
    gun.AddComponent<engine::anim::Animator>(built.controller);
  }
  // A block the renderer draws and shots hit.
  void AddBlock(glm::vec3 centre, glm::vec3 size, glm::vec3 colour) {
    engine::Object& block = world.CreateObject("Block");
    block.transform().SetLocalPosition(centre);
    auto& look = block.AddComponent<game::ArenaBlock>();
    look.size = size;
    look.colour = colour;
    block.AddComponent<engine::BoxCollider>().size = size;
  }
  // The pistol (drawn first) and the rifle, full, with spare rounds.
  void Arm() {
    inventory.GiveWeapon(pistol, pistol.magazine, pistol.id);
    inventory.GiveWeapon(rifle, rifle.magazine, rifle.id);
    inventory.AddAmmo(engine::Name(pistol.ammo), 24);
    inventory.AddAmmo(engine::Name(rifle.ammo), 60);
    Step();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  // One trigger press held for a frame, then let go.
  void Fire() {
    framework::Input::SetFire(true);
    Step();
    framework::Input::SetFire(false);
  }
};

}  // namespace guntest
