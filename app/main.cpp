// Ossuary's executable. With a display it opens the windowed client; with --headless, or where no
// window can open, it runs the game loop headless and says so.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/client/client.h"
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
    std::string reason;
    if (app::client::OpenDisplay(reason)) return app::client::RunClient(options);
    if (!options.screenshotFile.empty() || options.frames > 0) {
      std::fprintf(stderr, "ossuary: %s; --screenshot and --frames need the window, so nothing was run\n",
                   reason.c_str());
      return 1;
    }
    std::fprintf(stderr, "ossuary: %s: running a headless session (%s, %.0f s)\n", reason.c_str(),
                 options.arena.empty() ? "from the loading screen" : ("arena " + options.arena).c_str(),
                 options.seconds);
    options.headless = true;
  }
  return app::RunHeadless(options);
}
