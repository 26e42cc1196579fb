#pragma once
// A gun model under the player's weapon handler: one scene object per gun, with this component, its
// WeaponReloader and usually an animator. The handler shows the object of the selected inventory
// item (matched by the weapon's name) and hides the others; the gun's behaviour is its WeaponDef.
#include "engine/core/component.h"
#include "framework/weapon_def.h"

namespace framework {

class Weapon : public engine::Component {
 public:
  WeaponDef def;
};

}  // namespace framework
