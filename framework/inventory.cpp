/*
 * Keeps weapon items in the order they were given, spare rounds by ammunition type, and the
 * selection as an index into the items. A change to another item or to none goes through
 * SetSelection, which raises the event; an index that merely shifts is corrected without one.
 */
#include "framework/inventory.h"

#include <algorithm>
#include <climits>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace framework {

bool PlayerInventory::GiveWeapon(const WeaponDef& weapon, int roundsLoaded, int instanceId) {
  engine::Name type(weapon.name);
  if (FindWeapon(type, instanceId)) {
    engine::Log::Warningf("inventory of '{}': weapon {} #{} is already held; the held one is kept",
                          object().name(), weapon.name, instanceId);
    return false;
  }
  // Given 40 rounds for a magazine of 30, the item holds 30; the surplus does not become spare
  // ammunition.
  int loaded = std::clamp(roundsLoaded, 0, weapon.magazine);
  if (loaded != roundsLoaded)
    engine::Log::Warningf("inventory of '{}': {} #{} was given {} rounds for a magazine of {}; it holds {}",
                          object().name(), weapon.name, instanceId, roundsLoaded, weapon.magazine, loaded);
  weapons_.push_back({type, instanceId, engine::Name(weapon.ammo), weapon.magazine, loaded});
  if (selected_ < 0) SetSelection(int(weapons_.size()) - 1);
  return true;
}

bool PlayerInventory::RemoveWeapon(engine::Name type, int instanceId) {
  auto it = std::find_if(weapons_.begin(), weapons_.end(),
                         [&](const WeaponItem& w) { return w.type == type && w.instanceId == instanceId; });
  if (it == weapons_.end()) return false;
  int index = int(it - weapons_.begin());
  weapons_.erase(it);
  // With three items and index 2 selected, removing index 0 moves the selection to 1. Removing
  // index 2 itself leaves two items, and 2 % 2 selects index 0. The empty check comes first
  // because a modulo by zero is undefined.
  if (index < selected_) {
    --selected_;  // the same item, one place down
  } else if (index == selected_) {
    // The item that took its place is the next one; past the end, wrap to the first.
    SetSelection(weapons_.empty() ? -1 : index % int(weapons_.size()));
  }
  return true;
}

// The result points into the item vector, so it must not be kept across GiveWeapon or
// RemoveWeapon.
const WeaponItem* PlayerInventory::FindWeapon(engine::Name type, int instanceId) const {
  for (const auto& w : weapons_)
    if (w.type == type && w.instanceId == instanceId) return &w;
  return nullptr;
}

void PlayerInventory::AddAmmo(engine::Name ammo, int rounds) {
  if (rounds <= 0) return;
  for (auto& [type, count] : ammo_) {
    if (type == ammo) {
      // Compares with the room left before adding, since signed overflow is undefined.
      count = rounds > INT_MAX - count ? INT_MAX : count + rounds;
      return;
    }
  }
  ammo_.emplace_back(ammo, rounds);
}

int PlayerInventory::AmmoCount(engine::Name ammo) const {
  for (const auto& [type, count] : ammo_)
    if (type == ammo) return count;
  return 0;
}

int PlayerInventory::TakeAmmo(engine::Name ammo, int rounds) {
  if (rounds <= 0) return 0;
  for (auto& [type, count] : ammo_) {
    if (type == ammo) {
      int taken = std::min(rounds, count);
      // A type that runs out keeps its entry at 0, which a later AddAmmo finds and refills.
      count -= taken;
      return taken;
    }
  }
  return 0;
}

WeaponItem* PlayerInventory::Selected() {
  return selected_ < 0 ? nullptr : &weapons_[std::size_t(selected_)];
}

const WeaponItem* PlayerInventory::Selected() const {
  return selected_ < 0 ? nullptr : &weapons_[std::size_t(selected_)];
}

int PlayerInventory::SelectedId() const {
  const WeaponItem* item = Selected();
  return item ? item->instanceId : 0;
}

bool PlayerInventory::SelectNext() {
  if (!enabled() || weapons_.size() < 2) return false;
  SetSelection((selected_ + 1) % int(weapons_.size()));
  return true;
}

void PlayerInventory::SetSelection(int index) {
  // Stored before the event, so listeners that call Selected() get the new item.
  selected_ = index;
  selectionChanged.Raise();
}

}  // namespace framework
