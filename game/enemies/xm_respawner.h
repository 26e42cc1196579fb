#pragma once
// XM_Respawner: brings back an object that uses the player framework's own damage handler (a
// training dummy, a target) some time after its "Die" message, at the same place and with full
// health. Each death's revival belongs to that death's life: a revival still waiting when the
// object has already been brought back some other way does nothing.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "framework/player_damage_handler.h"

namespace game {

class XM_Respawner : public engine::Component {
 public:
  enum class RespawnMode { SamePosition = 0, DontRespawn = 1 };

  RespawnMode respawnMode = RespawnMode::SamePosition;
  float MinRespawnTime = 0.f, MaxRespawnTime = 0.f;  // seconds of game time
  engine::Ref<framework::PlayerDamageHandler> m_DamageHander;

  void Die();
  ENGINE_MESSAGES(ENGINE_MESSAGE(XM_Respawner, Die))

 protected:
  void OnStart() override;

 private:
  void Revive(std::uint32_t death);
  std::uint32_t deaths_ = 0;
};

}  // namespace game
