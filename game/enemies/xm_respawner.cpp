/*
 * Starts one timer per death and lets it revive the object only while that death is still the
 * latest.
 */
#include "game/enemies/xm_respawner.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "framework/timer.h"

namespace game {

void XM_Respawner::OnStart() {
  m_DamageHander =
      engine::Ref<framework::PlayerDamageHandler>(object().GetComponent<framework::PlayerDamageHandler>());
}

void XM_Respawner::Die() {
  if (respawnMode != RespawnMode::SamePosition) return;
  const std::uint32_t death = ++deaths_;
  engine::Ref<XM_Respawner> self(*this);
  framework::Timer::Once(engine::Random::Range(MinRespawnTime, MaxRespawnTime), object(), [self, death] {
    if (XM_Respawner* respawner = self.get()) respawner->Revive(death);
  });
}

void XM_Respawner::Revive(std::uint32_t death) {
  // After two deaths in quick succession the first timer carries 1 while deaths_ is 2, so it stops
  // here and the second one revives.
  if (death != deaths_) return;
  object().SetActive(true);
  if (framework::PlayerDamageHandler* handler = m_DamageHander.get())
    if (handler->isDead()) handler->Revive();
}

}  // namespace game
