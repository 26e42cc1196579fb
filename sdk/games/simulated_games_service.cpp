/*
 * Simulates a games service for one configured user, with sign-in timed by Tick and progress held
 * in the store. Authenticate only lists the callback and sets a due time; a later Tick settles the
 * attempt and answers everyone waiting, so without Tick a sign-in never ends. Reports first pass
 * the sign-in and identifier checks, then update the store, and both accepted and refused ones end
 * in Answer. The constructor filters the definitions before any of this, since their identifiers
 * become parts of store keys.
 */
#include "sdk/games/simulated_games_service.h"

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/platform/application.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace sdk::games {
namespace {

// GamesStore joins key parts with '/', so an identifier containing one would blur where a part
// ends.
bool UsableId(std::string_view id) {
  return !id.empty() && id.find('/') == std::string_view::npos;
}

template <typename Def>
std::vector<Def> Accepted(std::vector<Def> defs, std::string_view kind) {
  std::vector<Def> accepted;
  for (auto& def : defs) {
    // Compares only with entries already accepted, so the first of several equal identifiers stays
    // and later ones are dropped.
    bool repeated =
        std::any_of(accepted.begin(), accepted.end(), [&](const Def& a) { return a.id == def.id; });
    if (!UsableId(def.id) || repeated) {
      engine::Log::Errorf("games service: {} \"{}\" is {}; it is left out", kind, def.id,
                          repeated ? "listed twice" : "not a usable identifier (empty or holding '/')");
      continue;
    }
    accepted.push_back(std::move(def));
  }
  return accepted;
}

}  // namespace

std::filesystem::path GamesStoreFile() {
  return engine::Application::PersistentDataPath() / "games.db";
}

// def_ is declared before store_ and therefore initialised first; swapping the members would make
// store_ read def_.file too early.
SimulatedGamesService::SimulatedGamesService(GamesSimDef def) : def_(std::move(def)), store_(def_.file) {
  def_.achievements = Accepted(std::move(def_.achievements), "achievement");
  def_.leaderboards = Accepted(std::move(def_.leaderboards), "leaderboard");
  if (!UsableId(def_.user.id)) {
    engine::Log::Errorf("games service: user id \"{}\" is not usable; \"local-player\" serves", def_.user.id);
    def_.user.id = "local-player";
  }
}

void SimulatedGamesService::Answer(GamesCallback onDone, bool success) {
  if (!onDone) return;
  engine::MainThreadQueue::Post([alive = std::weak_ptr<bool>(alive_), onDone = std::move(onDone), success] {
    if (!alive.expired()) onDone(success);
  });
}

void SimulatedGamesService::Refuse(std::string_view what, std::string_view id, std::string_view why,
                                   const GamesCallback& onDone) {
  // insert reports true only for a new combination, so a report repeated every frame logs once,
  // yet its callback is still answered each time.
  if (warned_.insert(fmt::format("{}|{}|{}", what, id, why)).second) {
    engine::Log::Warningf("games service: {} of \"{}\" refused: {}; it reports failure", what, id, why);
  }
  Answer(onDone, false);
}

void SimulatedGamesService::Tick(double realSeconds) {
  // A NaN would stay in now_ and make the due check below pass at once; a negative time would turn
  // the clock back.
  if (!std::isfinite(realSeconds) || realSeconds < 0) return;
  now_ += realSeconds;
  // With a 0.5 second delay begun at 0 and frames of 0.2, the ticks at 0.2 and 0.4 wait and the
  // one at 0.6 settles it.
  if (!signingIn_ || now_ < signInDue_) return;
  signingIn_ = false;
  signedIn_ = def_.signInSucceeds;
  if (!signedIn_) engine::Log::Warning("games service: sign-in failed (the simulation is set to fail)");
  auto waiting = std::move(signInWaiting_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly for the next
  // attempt.
  signInWaiting_.clear();
  for (auto& onDone : waiting) Answer(std::move(onDone), signedIn_);
}

void SimulatedGamesService::Authenticate(GamesCallback onDone) {
  if (signedIn_) {
    Answer(std::move(onDone), true);
    return;
  }
  signInWaiting_.push_back(std::move(onDone));
  // A further call joins the running attempt without pushing its due time back. After a failure
  // signingIn_ is false again, so a new call starts afresh.
  if (signingIn_) return;
  signingIn_ = true;
  // A negative delay counts as zero, but even then the answer waits for a Tick.
  signInDue_ = now_ + std::max(0.0, def_.signInDelaySeconds);
}

// The pointer leads into def_.achievements, which stays unchanged after construction, so it
// remains valid as long as the service.
const AchievementDef* SimulatedGamesService::FindAchievement(std::string_view id) const {
  auto found = std::find_if(def_.achievements.begin(), def_.achievements.end(),
                            [&](const AchievementDef& def) { return def.id == id; });
  return found == def_.achievements.end() ? nullptr : &*found;
}

const LeaderboardDef* SimulatedGamesService::FindLeaderboard(std::string_view id) const {
  auto found = std::find_if(def_.leaderboards.begin(), def_.leaderboards.end(),
                            [&](const LeaderboardDef& def) { return def.id == id; });
  return found == def_.leaderboards.end() ? nullptr : &*found;
}

// On null the callback has already been answered, so callers must return without answering again.
// It is taken by reference so that on success the caller can still move it on.
const AchievementDef* SimulatedGamesService::Reportable(std::string_view id, std::string_view what,
                                                        const GamesCallback& onDone) {
  if (!signedIn_) {
    Answer(onDone, false);  // the usual state before sign-in: not worth a log line
    return nullptr;
  }
  const auto* def = FindAchievement(id);
  if (def == nullptr) Refuse(what, id, "no achievement has this identifier", onDone);
  return def;
}

void SimulatedGamesService::Advance(const AchievementDef& def, int steps, bool unlock, GamesCallback onDone) {
  auto state = store_.Achievement(def_.user.id, def.id);
  // An unlocked achievement is not written again, but the report still succeeds.
  if (!state.unlocked) {
    if (def.totalSteps > 0) {
      // With 4 of 10 steps stored, a report of 3 keeps 4, and one of 12 is cut to 10, which also
      // unlocks.
      state.steps = std::clamp(std::max(state.steps, steps), 0, def.totalSteps);
      unlock = unlock || state.steps == def.totalSteps;
      if (unlock) state.steps = def.totalSteps;
    }
    // A standard achievement keeps no partial progress: a report of 60 percent leaves it locked,
    // and StateOf shows 0.
    state.unlocked = unlock;
    store_.SetAchievement(def_.user.id, def.id, state);
  }
  Answer(std::move(onDone), true);
}

void SimulatedGamesService::ReportProgress(std::string_view achievementId, double percent,
                                           GamesCallback onDone) {
  const auto* def = Reportable(achievementId, "progress report", onDone);
  if (def == nullptr) return;
  if (!std::isfinite(percent) || percent < 0) {
    Refuse("progress report", achievementId, "the percentage is not a number from 0 up", onDone);
    return;
  }
  bool unlock = percent >= 100;
  // Rounds down, so 45 percent of 10 steps gives 4 and 99 percent gives 9, short of unlocking.
  // Capping at 100 first keeps a huge percentage within int range for the cast.
  int steps = def->totalSteps > 0
                  ? static_cast<int>(std::floor(std::min(percent, 100.0) / 100 * def->totalSteps))
                  : 0;
  Advance(*def, steps, unlock, std::move(onDone));
}

void SimulatedGamesService::Unlock(std::string_view achievementId, GamesCallback onDone) {
  const auto* def = Reportable(achievementId, "unlock", onDone);
  if (def == nullptr) return;
  Advance(*def, def->totalSteps, true, std::move(onDone));
}

void SimulatedGamesService::Increment(std::string_view achievementId, int steps, GamesCallback onDone) {
  const auto* def = Reportable(achievementId, "increment", onDone);
  if (def == nullptr) return;
  if (def->totalSteps == 0) {
    Refuse("increment", achievementId, "the achievement is not incremental", onDone);
    return;
  }
  if (steps <= 0) {
    Refuse("increment", achievementId, "the step count is not positive", onDone);
    return;
  }
  auto current = store_.Achievement(def_.user.id, def->id).steps;
  // Compares with the steps still missing instead of adding first. At 7 of 10, adding 5 exceeds
  // the missing 3 and gives 10, while adding 2 gives 9.
  int target = steps > def->totalSteps - current ? def->totalSteps : current + steps;  // no overflow
  Advance(*def, target, false, std::move(onDone));
}

void SimulatedGamesService::ReportScore(std::int64_t score, std::string_view leaderboardId,
                                        GamesCallback onDone) {
  if (!signedIn_) {
    Answer(std::move(onDone), false);
    return;
  }
  const auto* def = FindLeaderboard(leaderboardId);
  if (def == nullptr) {
    Refuse("score report", leaderboardId, "no leaderboard has this identifier", onDone);
    return;
  }
  auto best = store_.Best(def_.user.id, def->id);
  // The first score is stored even when zero or negative. A lower or equal one changes nothing but
  // still counts as a success.
  if (!best || score > *best) store_.SetBest(def_.user.id, def->id, score);
  Answer(std::move(onDone), true);
}

bool SimulatedGamesService::ShowAchievementsUI() {
  if (!signedIn_) return false;
  screen_ = {.screen = GamesScreen::Achievements};
  return true;
}

bool SimulatedGamesService::ShowLeaderboardUI(std::string_view leaderboardId) {
  if (!signedIn_) return false;
  if (!leaderboardId.empty() && FindLeaderboard(leaderboardId) == nullptr) {
    // The empty callback makes this refusal a log entry only; a screen already open stays as it
    // was.
    Refuse("leaderboard screen", leaderboardId, "no leaderboard has this identifier", {});
    return false;
  }
  screen_ = {.screen = GamesScreen::Leaderboards, .leaderboardId = std::string(leaderboardId)};
  return true;
}

AchievementState SimulatedGamesService::StateOf(const AchievementDef& def) const {
  auto stored = store_.Achievement(def_.user.id, def.id);
  AchievementState state{.def = def, .currentSteps = stored.steps, .unlocked = stored.unlocked};
  // Unlocked is tested first because a standard achievement has no steps to compute 100 from. For
  // a locked incremental one, 3 of 8 steps give 37.5.
  if (stored.unlocked) {
    state.percent = 100;
  } else if (def.totalSteps > 0) {
    state.percent = 100.0 * stored.steps / def.totalSteps;
  }
  return state;
}

std::vector<AchievementState> SimulatedGamesService::Achievements() const {
  std::vector<AchievementState> states;
  if (!signedIn_) return states;
  for (const auto& def : def_.achievements) states.push_back(StateOf(def));
  return states;
}

std::vector<LeaderboardState> SimulatedGamesService::Leaderboards() const {
  std::vector<LeaderboardState> states;
  if (!signedIn_) return states;
  // A leaderboard without a score is still listed, with its best left empty.
  for (const auto& def : def_.leaderboards)
    states.push_back({.def = def, .best = store_.Best(def_.user.id, def.id)});
  return states;
}

}  // namespace sdk::games
