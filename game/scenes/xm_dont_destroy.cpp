#include "game/scenes/xm_dont_destroy.h"

#include "engine/core/world.h"

namespace game {

void XM_DontDestroy::OnCreate() {
  if (instance) {
    engine::Destroy(object());
    return;
  }
  instance = engine::Ref<XM_DontDestroy>(*this);
  engine::DontDestroyOnLoad(object());
}

void XM_DontDestroy::OnDestroyGameObjet() {
  engine::Destroy(object());
}

}  // namespace game
