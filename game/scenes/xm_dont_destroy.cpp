/*
 * Claims the shared instance slot on creation; the destroy method removes the whole object, not
 * only this component.
 */
#include "game/scenes/xm_dont_destroy.h"

#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"

namespace game {

void XM_DontDestroy::OnCreate() {
  engine::ClaimPersistentInstance(instance, *this);
}

void XM_DontDestroy::OnDestroyGameObjet() {
  engine::Destroy(object());
}

}  // namespace game
