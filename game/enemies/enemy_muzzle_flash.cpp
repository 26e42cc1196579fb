#include "game/enemies/enemy_muzzle_flash.h"

namespace game {
namespace {
const engine::Name kHide("HideFlash");
}  // namespace

void EnemyMuzzleFlash::OnEnable() {
  // A flash cut short by its enemy's death or return to the pool must not come back lit.
  if (engine::Object* f = flash.get()) f->SetActive(false);
}

void EnemyMuzzleFlash::Shoot() {
  engine::Object* f = flash.get();
  if (!f) return;
  f->SetActive(true);
  // A new shot restarts the moment rather than stacking hides.
  StopRoutine(kHide);
  StartRoutine(kHide, HideAfter(showTime));
}

engine::Routine EnemyMuzzleFlash::HideAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (engine::Object* f = flash.get()) f->SetActive(false);
}

}  // namespace game
