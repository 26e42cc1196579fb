// Ossuary's executable. Without a window system (or with --headless) it runs the game loop
// headless; the windowed desktop client is a later step, so for now every session is headless.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_runner.h"
#include "app/sound_tools.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.options) {
    std::fprintf(stderr, "ossuary: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
    return 2;
  }
  app::RunOptions options = *parsed.options;
  if (options.help) {
    std::printf("%s", app::UsageText().c_str());
    return 0;
  }
  if (std::optional<int> done = app::RunSoundTool(options)) return *done;
  if (!options.headless) {
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "ossuary: %s: running a headless session (arena %s, %.0f s)\n",
                 hasDisplay ? "the windowed client is not built yet" : "no display found",
                 options.arena.c_str(), options.seconds);
    options.headless = true;
  }
  return app::RunHeadless(options);
}
