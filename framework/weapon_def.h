#pragma once
// What one gun is, as data: its damage, rate of fire, magazine, reload, spread, range, recoil,
// ammunition type and bullet template, read from content/weapons/guns.json (weapon_file.h) or written
// by code. Plain values; the weapon handler fires by them. Not here: rounds held (inventory.h).
#include <string>
#include <string_view>
#include <vector>

namespace framework {

struct WeaponDef {
  int id = 0;                  // the weapon's number, also the inventory item's instance id (1 …)
  std::string name;            // "AK47"; the inventory item type
  float damage = 10;           // sent with each bullet's hit
  float fireRate = 600;        // rounds per minute, above 0
  bool automatic = false;      // holding the trigger keeps firing; otherwise one shot per press
  int magazine = 30;           // rounds the magazine holds, 1 or more
  float reloadTime = 2;        // seconds of game time until a reload's rounds are in
  float spreadStill = 1;       // degrees: half-angle of the cone shots land in while standing
  float spreadMoving = 3;      // degrees: the same while the body moves
  float range = 100;           // metres a bullet's cast reaches
  float recoil = 1;            // degrees each shot lifts the aim of the next ones
  std::string ammo;            // ammunition type whose spare rounds refill the magazine
  std::string bullet;          // template name of the bullet object made per shot
  float scopeFieldOfView = 0;  // degrees of the scope's view; 0: the weapon has no scope

  bool hasScope() const { return scopeFieldOfView > 0; }
  // Seconds between two shots.
  double ShotInterval() const { return 60.0 / double(fireRate); }
};

struct WeaponCatalog {
  std::vector<WeaponDef> weapons;  // in file order

  const WeaponDef* Find(std::string_view name) const {
    for (const auto& w : weapons)
      if (w.name == name) return &w;
    return nullptr;
  }
  const WeaponDef* FindId(int id) const {
    for (const auto& w : weapons)
      if (w.id == id) return &w;
    return nullptr;
  }
};

}  // namespace framework
