#pragma once
// The automated player's run: the chosen arena, or the four in turn (the next one chosen on the home
// screen after leaving the last), each played until its win screen, its game over or its time is up,
// with the watchdog watching; then the report with the per-arena figures (`arenas`) and the run's
// frame figures (`frameFigures`).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/output_file.h"
#include "app/session.h"

namespace app {

// How one arena's play went.
struct ArenaPlay {
  std::string arena;
  std::string end;  // "won", "gameOver", "timeUp", "watchdog" or "notLoaded"
  int levelsPassed = 0;
  bool won = false;
  int deaths = 0;
  int continues = 0;
  int kills = 0;
  int headshots = 0;
  int shotsFired = 0;
  int hits = 0;
  double gameSeconds = 0.0;
};

// `arena`, `end`, `levelsPassed`, `won`, `deaths`, `continues`, `kills`, `headshots`, `shotsFired`,
// `accuracy` (hits over shots fired, 0 without shots) and `gameSeconds`.
nlohmann::json ArenaPlayJson(const ArenaPlay& play);

// The step times of a run and what they add up to.
struct FrameFigures {
  std::vector<double> stepSeconds;  // one frame's game work, every frame
  std::uint64_t allocationsAfterWarmUp = 0;
  std::int64_t framesAfterWarmUp = 0;
};
// `medianMs`, `p99Ms` (of one frame's game work), `heapAllocationsPerFrame` (after warm-up; null when
// the program does not count them) and `peakResidentMiB`.
nlohmann::json FrameFiguresJson(FrameFigures& figures);

// The arenas of the run: the one named with --arena, else the four in order.
std::vector<std::string> AutoplayArenas(const RunOptions& options);

// Plays the run and writes its report. 0, 1 when the report could not be written, 2 when the first
// arena does not load, 3 when the watchdog stopped the run (its message on standard error).
int RunAutoplay(Session& session, const RunOptions& options, OutputFile& report);

}  // namespace app
