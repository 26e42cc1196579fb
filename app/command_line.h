#pragma once
// The game's command line: what a run should do, parsed strictly (an unknown flag, a bad value or a
// flag that does not fit the run is an error with a message that says what is wrong).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/autoplay/player_mode.h"
#include "game/services/channel.h"

namespace app {

inline constexpr double kMaxHeadlessSeconds = 86400.0;   // a day of game time: 5 184 000 frames
inline constexpr double kAutoplayArenaSeconds = 1200.0;  // an automated player's time for one arena
inline constexpr int kLastArenaLevel = 12;               // the highest --level

struct RunOptions {
  bool headless = false;
  std::string arena;  // empty: the run starts at the loading screen, then the home screen
  std::uint64_t seed = 1;
  double seconds = 30.0;   // game seconds to simulate headless, (0, kMaxHeadlessSeconds]; an
                           // automated run's limit per arena (default kAutoplayArenaSeconds)
  std::string dataDir;     // empty: the per-user data folder
  std::string logFile;     // empty: standard error
  std::string reportFile;  // empty: the report on standard output
  // The headless player: stands (static) or turns and fires (turret, which needs a weapon); `weapon`
  // is one of the seven, owned from the start as an offer grants it; empty: unarmed. The automated
  // player (--autoplay) takes its weapons from the offer screen.
  game::PlayerMode player = game::PlayerMode::Static;
  double soakMinutes = 0;  // --soak: the automated player plays round after round this long (wall time)
  std::string weapon;
  // The build's distribution channel; a China channel asks for privacy consent at first start.
  game::Channel channel = game::Channel::GooglePlay;
  // The windowed client:
  int windowWidth = 1280;  // window size in screen points
  int windowHeight = 720;
  bool windowSizeGiven = false;  // --windowed: the size holds for this run over the stored one
  std::string screenshotFile;    // non-empty: save a PNG of the window after `frames` frames and quit
  std::string shot;              // non-empty: play the named screenshot's script, save it and quit
  long frames = 0;               // frames to run before quitting; 0 runs until the window closes
  int level = 0;                 // --level: the window's arena starts at this level (1..12); 0: level 1
  bool help = false;
  bool audio = true;        // synthesise the sounds and run the sound players (off: faster test runs)
  bool listSounds = false;  // print every sound with its length, then stop
  bool showFps = false;     // the diagnostic overlay: frame rate and screen size
  std::string renderSound;  // the sound to write as a WAV file, then stop
  std::string renderSoundFile;
  // The window's recording: non-empty, its frames saved there as PNGs while it runs, one every
  // `recordEverySeconds` of game time.
  std::string recordDir;
  double recordEverySeconds = 3.0;
};

struct ParseResult {
  std::optional<RunOptions> options;
  std::string error;  // set when options is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
