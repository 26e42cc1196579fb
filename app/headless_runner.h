#pragma once
// The headless session: the game loop without a window, at a fixed 1/60 s step and as fast as the
// CPU allows, with a JSON report of what happened. Tests, benchmarks and `--headless` use it.
#include <nlohmann/json.hpp>

#include "app/command_line.h"

namespace app {

inline constexpr float kHeadlessStep = 1.f / 60.f;

// Runs the session the options describe; returns the process exit status.
int RunHeadless(const RunOptions& options);

// The report of the current world's arena scene (field names are stable across releases).
nlohmann::json ArenaReport(const std::string& arena, long frames, double simSeconds, double wallSeconds);

}  // namespace app
