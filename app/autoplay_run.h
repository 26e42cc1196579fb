#pragma once
// The automated player's run: the chosen arena, or the four in turn (the next one chosen on the home
// screen after leaving the last), each played until its win screen, its game over, its time is up or
// no round is left to fight with,
// with the watchdog watching; then the report with the per-arena figures (`arenas`) and the run's
// frame figures (`frameFigures`).
#include <map>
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
  std::string end;  // "won", "gameOver", "outOfRounds", "timeUp", "watchdog" or "notLoaded"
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

// A soak's plays of one arena added up: how often it was played and how each play ended, with the
// sums of the plays' figures. An hour's soak plays each arena hundreds of times; the report keeps
// the last round's plays and these totals, not every play.
struct ArenaTotals {
  int plays = 0;
  std::map<std::string, int> ends;  // "won", "gameOver" ... and how often
  ArenaPlay sum;                    // levelsPassed, deaths ... added up; won counts the wins

  void Add(const ArenaPlay& play);
};
// `plays`, `ends`, `wins` and the sums: `levelsPassed`, `deaths`, `continues`, `kills`, `headshots`,
// `shotsFired`, `accuracy` (of all the plays' shots) and `gameSeconds`.
nlohmann::json ArenaTotalsJson(const ArenaTotals& totals);

// The step times of a run, counted in tenth-of-a-microsecond steps up to 10 ms (a longer step counts
// in the last), so that an hour's run takes no more memory than a minute's.
class FrameFigures {
 public:
  static constexpr double kBucketSeconds = 1e-7;
  static constexpr std::size_t kBuckets = 100000;

  FrameFigures() : buckets_(kBuckets, 0) {}
  void Add(double stepSeconds);
  // The step time (milliseconds) under which `share` of the steps stayed; 0 without steps.
  double PercentileMs(double share) const;
  std::uint64_t steps() const { return steps_; }

  std::uint64_t allocationsAfterWarmUp = 0;
  std::int64_t framesAfterWarmUp = 0;

 private:
  std::vector<std::uint64_t> buckets_;
  std::uint64_t steps_ = 0;
};
// `medianMs`, `p99Ms` (of one frame's game work), `heapAllocationsPerFrame` (after warm-up; null when
// the program does not count them) and `peakResidentMiB`.
nlohmann::json FrameFiguresJson(const FrameFigures& figures);

// The arenas of the run: the one named with --arena, else the four in order.
std::vector<std::string> AutoplayArenas(const RunOptions& options);

// Plays the run and writes its report. 0, 1 when the report could not be written, 2 when an arena
// does not load or cannot be reached from the last, 3 when the watchdog stopped the run (its message on
// standard error), 4 when a soak run's memory grew too much. A soak run (options.soakMinutes) plays the
// arenas round after round for that many minutes of wall time, sampling the resident memory every minute; its
// report's `arenas` are the last round's plays, and it gains `soak` with every arena's totals
// (`arenaTotals`).
int RunAutoplay(Session& session, const RunOptions& options, OutputFile& report);

}  // namespace app
