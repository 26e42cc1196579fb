/*
 * Fits a player object with its combat components and builds one gun object per weapon definition.
 * GunCatalog supplies the definitions, and ArmPlayer wires the components to each other before
 * AddGun hangs the guns under the weapon handler's object. The inventory, damage handler and event
 * hub come first because the game bridge and the weapon handler store references to them. Wherever
 * the sound library is null, the sounds are left unset and the rest is still built.
 */
#include "game/scenes/armed_player.h"

#include "game/enemies/player_bullets.h"

#include <memory>
#include <set>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/platform/application.h"
#include "framework/inventory.h"
#include "framework/weapon.h"
#include "framework/weapon_file.h"
#include "framework/weapon_reloader.h"
#include "game/audio/audio_resources.h"
#include "game/audio/xm_weapon_sound.h"
#include "game/level/xm_set_reload_time.h"
#include "game/level/xm_sniper_gun.h"
#include "game/scenes/game_resources.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_utility.h"

namespace game {
namespace {

using engine::Object;
using engine::World;

// Where the gun models sit in front of the weapon camera (metres, the camera's frame).
constexpr glm::vec3 kGunOffset{0.22f, -0.2f, 0.45f};

// The gun's animator: idle, and the reload clip as long as the gun's reload with its handling sounds.
void AddAnimator(Object& gun, const framework::WeaponDef& def) {
  // The clip length comes from the same def.reloadTime that AddGun gives the reloader, so the
  // animation, its sound events and the reload itself stay in step.
  engine::anim::ControllerResult built = engine::anim::BuildController(framework::WeaponAnimatorDef(
      def.name, def.reloadTime, WeaponReloadSoundEvents(def.name, def.reloadTime)));
  if (!built) {
    engine::Log::Errorf("gun {}: its reload animation could not be built ({}); it reloads without sounds",
                        def.name, built.error);
    // The gun then has no Animator component, but AddGun carries on and adds the weapon, reloader
    // and the other parts.
    return;
  }
  gun.AddComponent<engine::anim::Animator>(built.controller);
}

// One gun object under the weapon handler, hidden until the handler shows the selected one.
void AddGun(World& world, Object& handlerObject, const framework::WeaponDef& def) {
  Object& gun = world.CreateObject(def.name, &handlerObject.transform());
  // Switched off before the components go on, so each one is added to a gun that is already
  // inactive.
  gun.SetActive(false);
  gun.transform().SetLocalPosition(kGunOffset);
  AddAnimator(gun, def);
  gun.AddComponent<framework::Weapon>().def = def;
  gun.AddComponent<framework::WeaponReloader>().reloadTime = def.reloadTime;
  auto& sound = gun.AddComponent<XM_WeaponSound>();
  if (const engine::SoundLibrary* sounds = GameSoundLibrary()) AssignClips(sound, *sounds);
  gun.AddComponent<XM_SetReloadTime>();
  if (def.hasScope()) gun.AddComponent<XM_SniperGun>();
}

}  // namespace

const framework::WeaponCatalog& GunCatalog() {
  // The lambda runs once, when the static is initialised on the first call. A failed read is
  // therefore not retried: later calls return the same catalog.
  static const framework::WeaponCatalog catalog = [] {
    framework::WeaponFileResult read =
        framework::LoadWeaponFile(engine::Application::ContentPath() / "weapons" / "guns.json");
    if (!read) engine::Log::Errorf("the player's guns: {}; the player has no guns", read.error);
    return read.catalog;
  }();
  return catalog;
}

ArmedPlayer ArmPlayer(World& world, Object& player, Object& weaponCamera, Object& shotOrigin,
                      const framework::WeaponCatalog& catalog) {
  auto& inventory = player.AddComponent<framework::PlayerInventory>();
  auto& health = player.AddComponent<framework::PlayerDamageHandler>();
  health.maxHealth = 100.f;
  auto& events = player.AddComponent<framework::PlayerEvents>();
  // The event hub and the damage handler point at each other, so both must exist before either
  // link is set; the way back is set two lines below.
  events.inventory = engine::Ref<framework::PlayerInventory>(inventory);
  events.damageHandler = engine::Ref<framework::PlayerDamageHandler>(health);
  health.events = engine::Ref<framework::PlayerEvents>(events);

  auto& bridge = player.AddComponent<XM_PlayerInventory>();
  bridge.myInventory = engine::Ref<framework::PlayerInventory>(inventory);
  bridge.SetWeaponItems(catalog);
  if (const engine::SoundLibrary* sounds = GameSoundLibrary()) bridge.gunPickUp = sounds->Find("gun_pickup");

  Object& arms = world.CreateObject("Weapons", &weaponCamera.transform());
  auto& handler = arms.AddComponent<framework::WeaponHandler>();
  handler.events = engine::Ref<framework::PlayerEvents>(events);
  handler.inventory = engine::Ref<framework::PlayerInventory>(inventory);
  handler.shotOrigin = shotOrigin.ref();
  handler.bulletFactory = PlayerBulletFactory();
  // Guns are created in catalog order as children of the "Weapons" object. An empty catalog still
  // leaves a handler, just with no guns under it.
  for (const framework::WeaponDef& def : catalog.weapons) AddGun(world, arms, def);

  return {engine::Ref<framework::PlayerEvents>(events), engine::Ref<framework::PlayerDamageHandler>(health),
          engine::Ref<XM_PlayerInventory>(bridge), engine::Ref<framework::WeaponHandler>(handler)};
}

}  // namespace game
