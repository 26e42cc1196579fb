/*
 * Each time the gun is enabled, finds the weapon handler and the gun's reloader if they are not
 * known yet, then copies the reload clip's length into the handler's fire pause. The value lives
 * on the handler, so among guns sharing one handler the last enabled sets it.
 */
#include "game/level/xm_set_reload_time.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

void XM_SetReloadTime::OnEnable() {
  if (!myWeaponHandler) {
    engine::Transform* parent = transform().parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    framework::WeaponHandler* handler =
        grandparent ? grandparent->object().GetComponent<framework::WeaponHandler>() : nullptr;
    // The wider search runs only when the grandparent is missing or has no handler.
    if (!handler) handler = object().GetComponentInParent<framework::WeaponHandler>();
    if (handler) myWeaponHandler = engine::Ref<framework::WeaponHandler>(*handler);
  }
  if (!myFPWeaponReloader)
    if (auto* reloader = object().GetComponent<framework::WeaponReloader>())
      myFPWeaponReloader = engine::Ref<framework::WeaponReloader>(*reloader);
  framework::WeaponHandler* handler = myWeaponHandler.get();
  const framework::WeaponReloader* reloader = myFPWeaponReloader.get();
  if (!handler || !reloader) {
    // When both are missing, the message names only the handler.
    engine::Log::Warningf(
        "XM_SetReloadTime on '{}': no {} found; the fire pause after a reload stays as it was",
        object().name(), handler ? "weapon reloader on the gun" : "weapon handler above the gun");
    return;
  }
  handler->firePauseAfterReload = reloader->ReloadClipLength();
}

}  // namespace game
