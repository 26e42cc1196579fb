#pragma once
// XM_SniperGun: on the sniper rifle's object, tells the game the rifle is drawn (XM_Data's
// isSniperGunNow_b) and shows the HUD's scope button while it is; hides it when the rifle is put away.
// It owns neither the button nor the scope view (the level controller's).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class XM_SniperGun : public engine::Component {
 public:
  engine::Ref<engine::Object> ZoomButton;  // may be absent until the HUD has one

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
