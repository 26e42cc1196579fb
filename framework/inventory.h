#pragma once
// The player's inventory: weapon items, each with its own magazine, the spare rounds of each
// ammunition type, and which weapon is selected. The weapon handler fires and reloads from it and
// the event hub reads it for the HUD. A disabled inventory keeps what it holds but changes no
// selection, and the weapon handler neither fires nor reloads from it (the dead player's state).
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/name.h"
#include "framework/weapon_def.h"

namespace framework {

struct WeaponItem {
  engine::Name type;  // the weapon's name ("AK47")
  int instanceId = 0;
  engine::Name ammo;  // the ammunition type its magazine takes
  int magazine = 0;   // capacity
  int loaded = 0;     // rounds in the magazine, 0 … magazine
};

class PlayerInventory : public engine::Component {
 public:
  // Adds a weapon item with `roundsLoaded` in its magazine (clamped to 0 … the magazine, with a
  // warning when more were given) and selects it when nothing is selected. Refused (false) when an
  // item of that type and id is already held.
  bool GiveWeapon(const WeaponDef& weapon, int roundsLoaded, int instanceId);
  // Removes the item of that type and id; a removed selection moves to the next item held (or to
  // none). False when no such item is held.
  bool RemoveWeapon(engine::Name type, int instanceId);
  const WeaponItem* FindWeapon(engine::Name type, int instanceId) const;
  const std::vector<WeaponItem>& weapons() const { return weapons_; }

  // Spare rounds. Adding nothing or less does nothing; counts saturate instead of overflowing.
  void AddAmmo(engine::Name ammo, int rounds);
  int AmmoCount(engine::Name ammo) const;
  // Takes up to `rounds` spare rounds and returns how many it took.
  int TakeAmmo(engine::Name ammo, int rounds);

  // The selected item, or nullptr.
  WeaponItem* Selected();
  const WeaponItem* Selected() const;
  // The selected item's instance id; 0 when nothing is selected.
  int SelectedId() const;
  // Selects the item after the selected one, in the order they were given, wrapping round. False
  // (nothing changes) while the inventory is disabled or when there is no other item to go to.
  bool SelectNext();
  // Raised after the selection changed (to another item or to none).
  engine::Event<> selectionChanged;

 private:
  void SetSelection(int index);
  std::vector<WeaponItem> weapons_;
  std::vector<std::pair<engine::Name, int>> ammo_;
  int selected_ = -1;  // index into weapons_
};

}  // namespace framework
