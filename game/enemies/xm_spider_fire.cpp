#include "game/enemies/xm_spider_fire.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace game {

void XM_SpiderFire::Fire() {
  XM_AIShooter* shooter = myXM_AIShooter.get();
  if (!shooter) {
    // Once: the attack clip calls this every few seconds.
    if (!warnedNoShooter_)
      engine::Log::Warningf("XM_SpiderFire on '{}': no XM_AIShooter is set; the attack fires nothing",
                            object().name());
    warnedNoShooter_ = true;
    return;
  }
  shooter->Fire();
}

}  // namespace game
