#pragma once
// The headless session: the game loop without a window, at a fixed 1/60 s step and as fast as the
// CPU allows, ending with the game's JSON report (game/report) on standard output or in a file, and
// the log on standard error or in a file. Tests, benchmarks and `--headless` use it.
#include <optional>

#include "app/command_line.h"

namespace app {

inline constexpr float kHeadlessStep = 1.f / 60.f;

// A spell away from the game during a headless run, as a player who switches to another program
// makes one: at `fromSeconds` of the run the application loses focus and pauses, `seconds` later
// it resumes and regains focus (engine::Application's notifications). A spell that outlasts the run
// ends with it. Game time keeps its pace meanwhile: only the notifications are simulated.
struct AwaySpell {
  double fromSeconds = 0;
  double seconds = 0;
};

// Runs the session the options describe; returns the process exit status: 0, 1 when the report or
// the log could not be written (with a message on standard error), 2 when the arena does not load or
// its player cannot be given the options' weapon, 3 when the watchdog stopped an automated run. A
// turret player is driven before every step, and either player takes the free weapon picks and
// closes the offer screen; the automated player's run is autoplay_run.h.
int RunHeadless(const RunOptions& options, std::optional<AwaySpell> away = std::nullopt);

}  // namespace app
