#include "app/headless_runner.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/autoplay_run.h"
#include "app/output_file.h"
#include "app/session.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "game/autoplay/armed_stand.h"
#include "game/autoplay/home_chooser.h"
#include "game/autoplay/offer_closer.h"
#include "game/autoplay/turret.h"
#include "game/level/xm_game_ui.h"
#include "game/report/arena_report.h"

namespace app {
namespace {

void Complain(const std::string& error) {
  std::fprintf(stderr, "ossuary: %s\n", error.c_str());
}

std::int64_t FrameAt(double seconds) {
  return static_cast<std::int64_t>(std::llround(seconds / double(kHeadlessStep)));
}

// The application's side of a spell away: focus goes first and comes back last.
void GoAway() {
  engine::Application::SetFocus(false);
  engine::Application::SetPaused(true);
}
void ComeBack() {
  engine::Application::SetPaused(false);
  engine::Application::SetFocus(true);
}

// The session from its setup to its report; the log outlives it, so the session's last lines reach it.
int RunSession(const RunOptions& options, const std::optional<AwaySpell>& away, OutputFile& report) {
  Session session(options);
  engine::World& world = session.world();
  engine::Log::Infof(
      "headless session: {}, seed {}, {} s of game time at 1/60 s steps, {} player{}{}, data in {}",
      options.arena.empty() ? std::string("from the loading screen") : "arena " + options.arena, options.seed,
      options.seconds, game::PlayerModeName(options.player), options.weapon.empty() ? "" : " with ",
      options.weapon, engine::LogValue(engine::Application::PersistentDataPath().string()));
  if (options.player == game::PlayerMode::Autoplay) return RunAutoplay(session, options, report);
  if (!session.Start()) return 2;
  // A run that starts at the loading screen is given its weapon when the arena is reached.
  bool weaponOwned = options.weapon.empty();
  if (!options.arena.empty() && !weaponOwned) {
    if (!game::OwnOfferedWeapon(options.weapon)) return 2;
    weaponOwned = true;
  }
  std::optional<game::Turret> turret;
  if (options.player == game::PlayerMode::Turret) turret.emplace(world);
  // Either player picks the first arena on the home screen, takes the free weapons and closes the
  // offer screen, as a person would.
  game::HomeChooser home(world);
  game::OfferCloser offers(world);

  const std::int64_t frames = FrameAt(options.seconds);
  const std::int64_t leaveAt = away ? FrameAt(away->fromSeconds) : -1;
  const std::int64_t returnAt = away ? FrameAt(away->fromSeconds + away->seconds) : -1;
  // A quit button of the game ends the run after the frame, as it closes the client's window.
  const auto start = std::chrono::steady_clock::now();
  std::int64_t f = 0;
  for (; f < frames && !engine::Application::QuitRequested(); ++f) {
    if (f == leaveAt) GoAway();
    if (f == returnAt && !engine::Application::HasFocus()) ComeBack();
    if (!weaponOwned && game::XM_GameUI::Instance) {
      if (!game::OwnOfferedWeapon(options.weapon)) return 2;
      weaponOwned = true;
    }
    home.BeforeStep(kHeadlessStep);
    offers.BeforeStep(kHeadlessStep);
    if (turret) turret->BeforeStep(kHeadlessStep);
    world.Step(kHeadlessStep);
  }
  if (engine::Application::QuitRequested()) engine::Log::Info("headless session: the game asked to quit");
  if (away && !engine::Application::HasFocus()) ComeBack();  // a spell that outlasted the run
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const nlohmann::json result = game::ArenaReport(
      world, {.frames = f, .simSeconds = engine::Time::realtimeSinceStartup(), .wallSeconds = wall});
  engine::Log::Infof("headless session done: {} frames in {:.3f} s", f, wall);
  if (!report.Write(result.dump(2) + "\n") || !report.Close()) {
    Complain(report.error() + "; the run's report is lost");
    return 1;
  }
  return 0;
}

}  // namespace

int RunHeadless(const RunOptions& options, std::optional<AwaySpell> away) {
  LogRedirect log(options.logFile);
  if (!log.ok()) {
    Complain(log.error() + "; nothing was run");
    return 1;
  }
  // Opened before the run, so a report that cannot be written costs no run.
  OutputFile report = options.reportFile.empty() ? OutputFile::StandardOutput("report")
                                                 : OutputFile::Open(options.reportFile, "report file");
  if (!report.ok()) {
    Complain(report.error() + "; nothing was run");
    return 1;
  }
  int status = RunSession(options, away, report);
  if (!log.Close()) {
    Complain(log.error() + "; the log is incomplete");
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace app
