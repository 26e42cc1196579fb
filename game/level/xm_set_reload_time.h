#pragma once
// XM_SetReloadTime: on a gun object, makes the weapon handler's fire pause after a reload last as long
// as the gun's reload animation, each time the gun is drawn. It owns neither the handler nor the
// reloader; it finds and keeps them.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "framework/weapon_handler.h"
#include "framework/weapon_reloader.h"

namespace game {

class XM_SetReloadTime : public engine::Component {
 public:
  // Found on the grandparent of the gun's object (the gun sits under a holder under the handler's
  // object) and, failing that, in the gun's parents; kept once found.
  engine::Ref<framework::WeaponHandler> myWeaponHandler;
  engine::Ref<framework::WeaponReloader> myFPWeaponReloader;  // on the gun's object, kept once found

 protected:
  void OnEnable() override;
};

}  // namespace game
