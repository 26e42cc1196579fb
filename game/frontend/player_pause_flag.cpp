/*
 * Clears the framework's pause flag first, then sets the time scale back to 0 if SHOW_PRIVACY
 * still reads 0 in a China build.
 */
#include "game/frontend/player_pause_flag.h"

#include "engine/core/time.h"
#include "engine/storage/settings.h"
#include "framework/pause.h"
#include "game/services/my_consts.h"
#include "game/services/orva.h"

namespace game {

void ClearPlayerPauseFlag() {
  framework::TimePause::SetPaused(false);
  const bool consentPending =
      Orva::IsChinaVersion() && engine::Settings::GetInt(MyConsts::SHOW_PRIVACY, 0) == 0;
  if (consentPending) engine::Time::SetTimeScale(0.f);
}

}  // namespace game
