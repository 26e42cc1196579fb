#pragma once
// The report of an arena visit: what one world's level controller, point owners, navigation mesh,
// sound players and visible interface say, as one JSON object whose field names stay stable across
// releases. The headless runner writes it, and so can the automated player and the benchmarks; how
// long the run lasted is the caller's to say.
#include <nlohmann/json.hpp>

#include <cstdint>

namespace engine {
class World;
}

namespace game {

// The caller's figures of the run.
struct RunFigures {
  std::int64_t frames = 0;   // frames stepped
  double simSeconds = 0.0;   // seconds of simulated time the world has run
  double wallSeconds = 0.0;  // seconds the run took on the wall clock
};

// The report of the arena scene `world` holds: `arena`, `level`, `skeletonsLeft`, `spidersLeft`,
// `spawned` (`skeletons`, `spiders`, `emptyCrates`, `ammoCrates`), `enemiesOnDistinctCoverPoints`,
// `coverPoints`, `cratePoints`, `playerSpawnPoints`, `navPolygons`, `allCoverReachable` (a complete
// path on the navigation mesh joins every spawn point to every cover point's ground),
// `unreachableCoverPairs`, `ui` (the visible interface, one line per element), `soundsPlaying`, the
// combat tally's `kills`, `headshots`, `shotsFired`, `hits`, `cratesBroken`, `ammoGranted`,
// `projectilesFired`, `offersTaken` (weapons and ammunition grants the offer screen gave), `playerDeaths` and
// `continues` (revives after a continue video), `levelsPassed` (levels passed in this visit), `won` (level 12
// passed), `screens` (the level controller's screens in the order they came up: "Offer", "HUD", "PassLevel",
// "Win", "Home" ...; the latest few hundred of a long run), `screensShown` (all of them, counted) and
// `screenCounts` (how often each came up), `playerHealth`, `playerDead`, `damageToPlayer` (health the player
// lost to hits), `enemyStates` (how many enemies are `guarding`, `aware`, `chasing`, `attacking` or `dead`),
// `playerSpawn`
// (`index` and `position` of the spawn point drawn, null without one), `coverPointsDrawn` (the indices of the
// cover points the level's enemies in the scene were placed on, in index order), then the run's `frames`,
// `simSeconds` and `wallSeconds`. A world without an arena reports zeros, empty lists and false.
nlohmann::json ArenaReport(engine::World& world, const RunFigures& run);

}  // namespace game
