#include "app/autoplay_run.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "app/headless_runner.h"
#include "app/heap_count.h"
#include "app/memory_watch.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_driver.h"
#include "game/autoplay/auto_player.h"
#include "game/autoplay/screen_hand.h"
#include "game/autoplay/watchdog.h"
#include "game/frontend/xm_home_ui.h"
#include "game/level/xm_game_ui.h"
#include "game/report/arena_report.h"
#include "game/scenes/game_resources.h"
#include "game/scenes/home_scene.h"
#include "game/state/combat_tally.h"

namespace app {
namespace {

constexpr double kWarmUpSeconds = 10.0;     // frames after this much of an arena count toward allocations
constexpr double kTapSeconds = 0.5;         // a person's pace on the screens between arenas
constexpr double kSceneChangeSeconds = 30;  // leaving an arena or choosing the next takes no longer

// The run's loop: every step goes through here, timed, with the watchdog watching.
class Stepper {
 public:
  explicit Stepper(engine::World& world) : world_(world), start_(std::chrono::steady_clock::now()) {}

  // One step; false when the watchdog fired.
  bool Step(bool afterWarmUp) {
    const std::uint64_t allocationsBefore = HeapAllocations();
    const auto start = std::chrono::steady_clock::now();
    world_.Step(kHeadlessStep);
    const auto end = std::chrono::steady_clock::now();
    figures.Add(std::chrono::duration<double>(end - start).count());
    if (afterWarmUp) {
      figures.allocationsAfterWarmUp += HeapAllocations() - allocationsBefore;
      ++figures.framesAfterWarmUp;
    }
    const double wall = std::chrono::duration<double>(end - start_).count();
    if (wall >= memory.nextSampleAt()) memory.Tick(wall, ResidentMiB());
    ++frames;
    return !watchdog.Observe(world_, kHeadlessStep);
  }

  // Steps until `done` holds, tapping `tap` once a person's pause has passed; false when it never came.
  template <class Done, class Tap>
  bool StepUntil(Done done, Tap tap) {
    double waited = 0, sinceTap = 0;
    while (!done()) {
      if (waited >= kSceneChangeSeconds || !Step(false)) return false;
      waited += kHeadlessStep;
      sinceTap += kHeadlessStep;
      if (sinceTap >= kTapSeconds) {
        sinceTap = 0;
        tap();
      }
    }
    return true;
  }

  double wallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  FrameFigures figures;
  game::Watchdog watchdog;
  MemoryWatch memory;
  std::int64_t frames = 0;

 private:
  engine::World& world_;
  std::chrono::steady_clock::time_point start_;
};

bool Shown(const engine::Ref<engine::Object>& panel) {
  return panel && panel->activeInHierarchy();
}

void Press(engine::World& world, const engine::Ref<engine::ui::Button>& button) {
  if (button && button->object().activeInHierarchy()) engine::ui::UiDriver(world).Press(*button);
}

// The offer screen closes with its close button; the first offer, which has none until its free
// weapons are taken, with the weapon it holds out.
void CloseOffer(engine::World& world, game::XM_GameUI& ui) {
  for (const auto* button :
       {&ui.CloseChooseWeaponBtn, &ui.chooseWeaponABtn, &ui.chooseWeaponBBtn, &ui.chooseWeaponCBtn,
        &ui.chooseBulletABtn, &ui.chooseBulletBBtn, &ui.chooseBulletCBtn}) {
    if (*button && (*button)->object().activeInHierarchy()) return Press(world, *button);
  }
}

// Out of the arena to the home screen as a person leaves: the win or game-over screen's exit, else the
// pause screen's, closing what is in the way of the pause button first.
bool LeaveArena(engine::World& world, Stepper& stepper) {
  return stepper.StepUntil([&] { return world.activeSceneName() == game::kHomeScene; },
                           [&] {
                             game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
                             if (!ui) return;
                             if (Shown(ui->winUI)) return Press(world, ui->winExitBtn);
                             if (Shown(ui->gameOverUI)) return Press(world, ui->gameOverExitBtn);
                             if (Shown(ui->pauseUI)) return Press(world, ui->pauseExitBtn);
                             // An arena whose time ran out may be on a screen that hides the pause
                             // button: the pass-level screen has its own exit, an offer closes.
                             if (Shown(ui->passLevelUI)) return Press(world, ui->passLevelExitBtn);
                             if (Shown(ui->chooseWeaponUI)) return CloseOffer(world, *ui);
                             Press(world, ui->pauseBtn);
                           });
}

// The next arena's button on the home screen, pressed until the arena is there.
engine::ui::Button* ArenaButton(game::XM_HomeUI& home, const std::string& arena) {
  if (arena == "MazeWall") return home.mazeWallBtn.get();
  if (arena == "Bridge") return home.bridgeBtn.get();
  if (arena == "Center") return home.centerBtn.get();
  if (arena == "Cemetery") return home.CemeteryBtn.get();
  return nullptr;
}

bool ChooseArena(engine::World& world, Stepper& stepper, const std::string& arena) {
  return stepper.StepUntil(
      [&] { return world.activeSceneName() == arena && game::XM_GameUI::Instance.get(); },
      [&] {
        game::XM_HomeUI* home = game::XM_HomeUI::Instance.get();
        if (world.activeSceneName() != game::kHomeScene || !home) return;
        // PLAY opens the arena choice; the arena's button loads it.
        engine::ui::Button* choice = ArenaButton(*home, arena);
        engine::ui::Button* play = home->playBtn.get();
        engine::ui::UiDriver driver(world);
        if (choice && choice->object().activeInHierarchy())
          driver.Press(*choice);
        else if (play && play->object().activeInHierarchy())
          driver.Press(*play);
      });
}

// Plays the loaded arena until it is won, over, given up for want of rounds, or its time is up.
ArenaPlay PlayArena(engine::World& world, Stepper& stepper, const RunOptions& options, std::uint32_t seed) {
  ArenaPlay play;
  play.arena = world.activeSceneName();
  const game::CombatTally before = game::CombatTally::Of(world);
  game::AutoPlayerDef def;
  def.seed = seed;
  game::AutoPlayer player(world, def);
  const auto frames = static_cast<std::int64_t>(options.seconds / double(kHeadlessStep));
  play.end = "timeUp";
  for (std::int64_t f = 0; f < frames; ++f) {
    player.BeforeStep(kHeadlessStep);
    if (!stepper.Step(double(f) * kHeadlessStep >= kWarmUpSeconds)) {
      play.end = "watchdog";
      break;
    }
    play.gameSeconds += kHeadlessStep;
    const game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
    if (!ui) break;
    if (ui->won && Shown(ui->winUI)) {
      play.end = "won";
      break;
    }
    if (ui->gameOverStarted()) {
      play.end = "gameOver";
      break;
    }
    if (player.stranded()) {
      play.end = "outOfRounds";
      break;
    }
  }
  if (const game::XM_GameUI* ui = game::XM_GameUI::Instance.get()) {
    play.levelsPassed = ui->levelsPassed;
    play.won = ui->won;
  }
  const game::CombatTally& after = game::CombatTally::Of(world);
  play.deaths = after.playerDeaths - before.playerDeaths;
  play.continues = after.continues - before.continues;
  play.kills = after.kills - before.kills;
  play.headshots = after.headshots - before.headshots;
  play.shotsFired = after.shotsFired - before.shotsFired;
  play.hits = after.hits - before.hits;
  engine::Log::Infof("autoplay: {} ended ({}) after {:.0f} s: {} levels passed, {} kills, {} deaths",
                     play.arena, play.end, play.gameSeconds, play.levelsPassed, play.kills, play.deaths);
  return play;
}

double PeakResidentMiB() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

nlohmann::json ArenaPlayJson(const ArenaPlay& play) {
  return {{"arena", play.arena},
          {"end", play.end},
          {"levelsPassed", play.levelsPassed},
          {"won", play.won},
          {"deaths", play.deaths},
          {"continues", play.continues},
          {"kills", play.kills},
          {"headshots", play.headshots},
          {"shotsFired", play.shotsFired},
          {"accuracy", play.shotsFired > 0 ? double(play.hits) / double(play.shotsFired) : 0.0},
          {"gameSeconds", play.gameSeconds}};
}

void ArenaTotals::Add(const ArenaPlay& play) {
  if (plays == 0) sum.arena = play.arena;
  ++plays;
  ++ends[play.end];
  sum.levelsPassed += play.levelsPassed;
  sum.deaths += play.deaths;
  sum.continues += play.continues;
  sum.kills += play.kills;
  sum.headshots += play.headshots;
  sum.shotsFired += play.shotsFired;
  sum.hits += play.hits;
  sum.gameSeconds += play.gameSeconds;
}

nlohmann::json ArenaTotalsJson(const ArenaTotals& totals) {
  nlohmann::json out = ArenaPlayJson(totals.sum);
  out.erase("end");
  out.erase("won");
  out["plays"] = totals.plays;
  out["ends"] = totals.ends;
  const auto won = totals.ends.find("won");
  out["wins"] = won == totals.ends.end() ? 0 : won->second;
  return out;
}

void FrameFigures::Add(double stepSeconds) {
  const double bucket = stepSeconds / kBucketSeconds;
  buckets_[bucket >= double(kBuckets - 1) ? kBuckets - 1 : std::size_t(std::max(bucket, 0.0))] += 1;
  ++steps_;
}

double FrameFigures::PercentileMs(double share) const {
  if (steps_ == 0) return 0.0;
  const auto wanted = static_cast<std::uint64_t>(share * double(steps_));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < kBuckets; ++i) {
    seen += buckets_[i];
    if (seen > wanted) return double(i + 1) * kBucketSeconds * 1000.0;
  }
  return double(kBuckets) * kBucketSeconds * 1000.0;
}

nlohmann::json FrameFiguresJson(const FrameFigures& figures) {
  nlohmann::json out;
  out["medianMs"] = figures.PercentileMs(0.5);
  out["p99Ms"] = figures.PercentileMs(0.99);
  if (HeapCounted() && figures.framesAfterWarmUp > 0)
    out["heapAllocationsPerFrame"] =
        double(figures.allocationsAfterWarmUp) / double(figures.framesAfterWarmUp);
  else
    out["heapAllocationsPerFrame"] = nullptr;
  out["peakResidentMiB"] = PeakResidentMiB();
  return out;
}

std::vector<std::string> AutoplayArenas(const RunOptions& options) {
  if (!options.arena.empty()) return {options.arena};
  return {game::kArenaScenes.begin(), game::kArenaScenes.end()};
}

int RunAutoplay(Session& session, const RunOptions& options, OutputFile& report) {
  engine::World& world = session.world();
  const std::vector<std::string> arenas = AutoplayArenas(options);
  // With --arena the run starts in it; without, at the loading screen, and the first arena is chosen
  // on the home screen like every later one.
  if (!session.Start()) return 2;
  Stepper stepper(world);
  if (options.arena.empty() && !ChooseArena(world, stepper, arenas.front())) {
    engine::Log::Errorf("autoplay: the home screen did not lead to {}", arenas.front());
    return 2;
  }
  nlohmann::json plays = nlohmann::json::array();  // this round's
  std::map<std::string, ArenaTotals> totals;       // every round's, by arena
  auto played = [&](const ArenaPlay& play) {
    plays.push_back(ArenaPlayJson(play));
    totals[play.arena].Add(play);
  };
  const bool soak = options.soakMinutes > 0;
  int rounds = 0;
  bool stopped = false;
  bool notReached = false;  // an arena after the first could not be reached
  // Round after round while soaking, once otherwise; every arena after the first of the run is
  // chosen on the home screen.
  for (; !stopped && (rounds == 0 || (soak && stepper.wallSeconds() < options.soakMinutes * 60.0));
       ++rounds) {
    plays = nlohmann::json::array();
    for (std::size_t i = 0; i < arenas.size(); ++i) {
      const bool first = rounds == 0 && i == 0;
      if (!first && (!LeaveArena(world, stepper) || !ChooseArena(world, stepper, arenas[i]))) {
        stopped = true;
        if (stepper.watchdog.fired()) break;
        ArenaPlay missed;
        missed.arena = arenas[i];
        missed.end = "notLoaded";
        played(missed);
        notReached = true;
        const game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
        engine::Log::Errorf("autoplay: could not go from {} (screen up: {}) to {} through the home screen",
                            world.activeSceneName(), ui ? game::ScreenHand::ScreenName(*ui) : "none",
                            arenas[i]);
        break;
      }
      const ArenaPlay play = PlayArena(world, stepper, options, std::uint32_t(options.seed * 7919u + i + 1));
      played(play);
      if (play.end == "watchdog") {
        stopped = true;
        break;
      }
    }
  }
  const double wall = stepper.wallSeconds();

  nlohmann::json result = game::ArenaReport(
      world,
      {.frames = stepper.frames, .simSeconds = engine::Time::realtimeSinceStartup(), .wallSeconds = wall});
  result["arenas"] = plays;
  result["frameFigures"] = FrameFiguresJson(stepper.figures);
  result["watchdog"] = stepper.watchdog.fired() ? nlohmann::json(stepper.watchdog.what()) : nlohmann::json();
  const MemoryWatch& memory = stepper.memory;
  nlohmann::json arenaTotals = nlohmann::json::object();
  for (const auto& [arena, total] : totals) arenaTotals[arena] = ArenaTotalsJson(total);
  if (soak)
    result["soak"] = {{"minutes", options.soakMinutes},
                      {"rounds", rounds},
                      {"arenaTotals", arenaTotals},
                      {"residentMiBEveryMinute", memory.samplesMiB()},
                      {"baselineMiB", memory.baselineMiB()},
                      {"growth", memory.growth()},
                      {"memoryGrewTooMuch", memory.grewTooMuch()},
                      {"memoryVerdict", memory.Describe()}};
  engine::Log::Infof("autoplay done: {} rounds, {} frames in {:.3f} s", rounds, stepper.frames, wall);
  if (soak) engine::Log::Infof("soak: {}", memory.Describe());
  if (!report.Write(result.dump(2) + "\n") || !report.Close()) {
    std::fprintf(stderr, "ossuary: %s; the run's report is lost\n", report.error().c_str());
    return 1;
  }
  if (stepper.watchdog.fired()) {
    std::fprintf(stderr, "ossuary: the watchdog stopped the run: %s\n", stepper.watchdog.what().c_str());
    return 3;
  }
  if (notReached) {
    std::fprintf(stderr, "ossuary: the automated player could not reach every arena; the log says where\n");
    return 2;
  }
  if (soak && memory.grewTooMuch()) {
    std::fprintf(stderr, "ossuary: %s\n", memory.Describe().c_str());
    return 4;
  }
  return 0;
}

}  // namespace app
