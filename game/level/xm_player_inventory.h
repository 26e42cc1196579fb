#pragma once
// XM_PlayerInventory: on the player's object, the bridge from the game's weapon ownership (the seven
// XM_Data flags the offers set) to the framework's inventory: it gives each owned weapon once, adds a
// magazine's worth of spare rounds for a named or a random given weapon, and re-enables the
// inventory after a revive. It owns no rounds; the framework inventory holds them.
#include <array>
#include <string_view>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/name.h"
#include "framework/inventory.h"
#include "framework/weapon_def.h"

namespace game {

class XM_PlayerInventory : public engine::Component {
 public:
  engine::Ref<framework::PlayerInventory> myInventory;  // found on the own object when created
  engine::ClipRef gunPickUp;                            // played on every ammunition grant

  // The seven weapons as inventory items, set from the guns file by the scene; a weapon whose item
  // has no name is never given (logged once when it is owned).
  framework::WeaponDef Deagle, AK47, M4A1, MAC10, P90, AUG, M95;
  // The given flags: the weapon went into the framework inventory in this component's life.
  bool hasGetDeagle = false, hasGetAK47 = false, hasGetM4A1 = false, hasGetMAC10 = false, hasGetP90 = false,
       hasGetAUG = false, hasGetM95 = false;

  // Fills the seven items from a catalog, by the weapons' names.
  void SetWeaponItems(const framework::WeaponCatalog& catalog);

  // Gives every owned weapon not given yet.
  void OnUpdateWeaponList();
  // One ammunition grant for that weapon.
  void AddDeagleBullet();
  void AddAK47Bullet();
  void AddM4A1Bullet();
  void AddMAC10Bullet();
  void AddP90Bullet();
  void AddAUGBullet();
  void AddM95Bullet();
  // One ammunition grant by the weapon's number (1 Deagle … 7 M95); other numbers grant nothing.
  void AddBulletFor(int weaponId);
  // One ammunition grant for a random weapon already given; nothing when none is.
  void RandomGetBullet();
  // Re-enables the framework inventory after a revive.
  void OnPlayerReborn();
  // Copies the spare rounds of AK47 … M95 into the game state and the settings store.
  void OnUpdateAmmo();

  // The spare-round type of a weapon item (its item's ammunition).
  engine::Name AmmoOf(int weaponId) const;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  struct Row;
  static const std::array<Row, 7>& Rows();
  bool Give(const Row& row);
  void GrantAmmo(const Row& row);
  void ShowGreenTip(std::string_view text);
};

}  // namespace game
