/*
 * Queues a false answer for each callback given, dropped if the service is destroyed before it
 * runs.
 */
#include "sdk/games/null_games_service.h"

#include "engine/core/main_thread.h"

namespace sdk::games {

void NullGamesService::Fail(GamesCallback onDone) {
  if (!onDone) return;
  engine::MainThreadQueue::Post([alive = std::weak_ptr<bool>(alive_), onDone = std::move(onDone)] {
    if (!alive.expired()) onDone(false);
  });
}

}  // namespace sdk::games
