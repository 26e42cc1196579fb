#pragma once
// The headless session: the game loop without a window, at a fixed 1/60 s step and as fast as the
// CPU allows, ending with the game's JSON report (game/report) on standard output or in a file, and
// the log on standard error or in a file. Tests, benchmarks and `--headless` use it.
#include "app/command_line.h"

namespace app {

inline constexpr float kHeadlessStep = 1.f / 60.f;

// Runs the session the options describe; returns the process exit status: 0, 1 when the report or
// the log could not be written (with a message on standard error), 2 when the arena does not load.
int RunHeadless(const RunOptions& options);

}  // namespace app
