/*
 * Turns the program's arguments into a set of run options or one error text, and writes the help
 * that describes them. ParseCommandLine walks the arguments once, checking each value by itself
 * with the small parsers above it; then it checks the flags against each other, and last it fills
 * in defaults that depend on which flags were given. The first problem ends the parse with default
 * options beside the message, so a half-read set never leaves it.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>

#include "app/client/shot_names.h"
#include "game/scenes/game_resources.h"

namespace app {
namespace {
// True only when the whole text is decimal digits that fit 64 bits. from_chars takes no sign or
// leading blank for an unsigned type, empty text is an error, and "7x" stops before the x, so the
// end check refuses it. In that last case `out` already holds 7: use it only after true.
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}
// A number in (0, most]; `out` is left alone otherwise.
bool ParsePositive(const std::string& text, double most, double& out) {
  // stod throws on text without a number and on one too large for a double; both count as a plain
  // refusal.
  try {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    // stod reads "3s" as 3 with one character used, so the length test refuses trailing text. It
    // also accepts "nan", which would slip past both comparisons; isfinite stops it.
    if (used != text.size() || !std::isfinite(value) || value <= 0 || value > most) return false;
    out = value;
    return true;
  } catch (...) {
    return false;
  }
}
// "1280x720": two whole numbers of at least 64 and at most 16384.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  std::uint64_t w = 0, h = 0;
  // The split is at the first x, so "1280x720x2" leaves "720x2" as the height and fails, as does
  // an empty side.
  if (!ParseUnsigned(text.substr(0, x), w) || !ParseUnsigned(text.substr(x + 1), h)) return false;
  constexpr std::uint64_t kMin = 64, kMax = 16384;
  // Tested while still 64 bits wide, so a huge number cannot wrap into range when it becomes an
  // int; both outputs stay untouched on a refusal.
  if (w < kMin || h < kMin || w > kMax || h > kMax) return false;
  width = int(w);
  height = int(h);
  return true;
}
std::optional<game::Channel> ChannelNamed(std::string_view name) {
  // Walks the enum by value from 0, so the channels must stay numbered without gaps and MoMoYu
  // must stay last; one added after it would not be found. Names match exactly, capitals included.
  for (int value = 0; value <= static_cast<int>(game::Channel::MoMoYu); ++value) {
    const auto channel = static_cast<game::Channel>(value);
    if (game::ChannelName(channel) == name) return channel;
  }
  return std::nullopt;
}

std::string MaxSecondsText() {
  // to_string on a double would print six decimals; the cast keeps the text whole.
  return std::to_string(static_cast<long>(kMaxHeadlessSeconds));
}
}  // namespace

// The limit on seconds and the weapon names are filled in from the code; the remaining defaults,
// limits and names are typed into the text and must be changed along with the parser. The first
// literal is wrapped in a std::string because two literals cannot be joined with +.
std::string UsageText() {
  return std::string(
             "usage: ossuary [--headless] [--arena NAME] [--seed N] [--seconds S] [--data-dir DIR] [--log "
             "FILE]\n"
             "               [--report FILE] [--player static|turret|autoplay] [--autoplay] [--weapon NAME]\n"
             "               [--soak MINUTES] [--no-audio] [--record DIR] [--record-every SECONDS]\n"
             "               [--windowed WxH] [--screenshot FILE.png] [--frames N] [--list-sounds]\n"
             "               [--render-sound NAME FILE.wav] [--show-fps] [--channel NAME] [--shot NAME] "
             "[--level N]\n"
             "  --headless       run the game loop without a window (fixed 1/60 s steps, as fast as it can)\n"
             "  --arena NAME     start in that arena: MazeWall, Bridge, Center or Cemetery (default: the "
             "loading\n"
             "                   screen, then the home screen, whose arena buttons load an arena)\n"
             "  --seed N         seed of the game's random generator (default 1)\n"
             "  --seconds S      game seconds to run headless, at most ") +
         MaxSecondsText() +
         " (default 30)\n"
         "  --data-dir DIR   where settings and stores live (default: the per-user data folder)\n"
         "  --log FILE       write every engine log line to FILE (default: standard error)\n"
         "  --report FILE    write the run's JSON report to FILE (default: standard output)\n"
         "  --player MODE    headless player: static (stands on its spawn point, default) or turret (turns\n"
         "                   toward what it sees and fires; needs --weapon) or autoplay (plays the arena as "
         "a\n"
         "                   person would: walks, fights, takes the offers, passes levels, continues)\n"
         "  --autoplay       the same as --player autoplay; without --arena it plays the four arenas in\n"
         "                   turn, each for at most --seconds of game time (default 1200)\n"
         "  --soak MINUTES   headless autoplay round after round for MINUTES of wall time, the resident\n"
         "                   memory sampled every minute; fails when it grows by more than 5 % after 5 min\n"
         "  --weapon NAME    the player owns this gun from the start (window too): " +
         game::WeaponNameList() +
         "\n"
         "  --no-audio       skip the sound synthesis and the sound players (a quicker session)\n"
         "  --windowed WxH   the client's window size (default 1280x720)\n"
         "  --screenshot F   client: save a PNG of the window to F after the last frame and quit\n"
         "  --frames N       client: run N frames and quit (default with --screenshot: 60)\n"
         "  --shot NAME      client: play from the start to a named state as a player would (home, offer,\n"
         "                   fight, ...: the screenshot set) and save it to the --screenshot file\n"
         "  --level N        client, for development: the --arena starts at level N (1 to 12) without the\n"
         "                   first offer screen (name a gun with --weapon); --player turret fires it\n"
         "  --list-sounds    list every synthesised sound with its length, and stop\n"
         "  --render-sound NAME FILE.wav  write one synthesised sound to a WAV file, and stop\n"
         "  --show-fps       draw the diagnostic overlay (frame rate, screen size) over the game\n"
         "  --record DIR     client: save the window's frame as DIR/frame-0001.png ... while it runs\n"
         "  --record-every S client: game seconds between two recorded frames (default 3)\n"
         "  --channel NAME   the build's distribution channel: GooglePlay (default), CNiOS, WDiOS, a233,\n"
         "                   HYKB, TapTap or MoMoYu; a China channel asks for privacy consent at first "
         "start\n";
}

// `args` must not include the program's name, as the first entry is already read as a flag. A
// value flag given twice keeps its last value.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  RunOptions o;
  // These two remember that a flag was typed, which its value cannot show, since a typed value may
  // equal the default.
  bool secondsGiven = false;
  bool recordEveryGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Takes the next argument as the flag's value and moves i onto it, so the loop's own step then
    // passes it: `--arena Bridge` at 0 leaves i at 1, and the next flag is read at 2. False when
    // the flag is the last argument.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--arena") {
      if (!value(v)) return {{}, "--arena needs a name"};
      if (!game::IsArenaScene(v))
        return {{}, "unknown arena '" + v + "' (arenas: MazeWall, Bridge, Center, Cemetery)"};
      o.arena = v;
    } else if (flag == "--seed") {
      if (!value(v) || !ParseUnsigned(v, o.seed)) return {{}, "--seed needs a whole number, e.g. --seed 7"};
    } else if (flag == "--seconds") {
      secondsGiven = true;
      if (!value(v) || !ParsePositive(v, kMaxHeadlessSeconds, o.seconds))
        return {{},
                "--seconds needs a positive number of at most " + MaxSecondsText() +
                    " (a day of game time), e.g. --seconds 3"};
    } else if (flag == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return {{}, "--data-dir needs a folder"};
    } else if (flag == "--log") {
      if (!value(o.logFile) || o.logFile.empty()) return {{}, "--log needs a file name"};
    } else if (flag == "--report") {
      if (!value(o.reportFile) || o.reportFile.empty()) return {{}, "--report needs a file name"};
    } else if (flag == "--player") {
      // A missing value and an unknown mode both end as nullopt and share one message.
      std::optional<game::PlayerMode> mode = value(v) ? game::PlayerModeNamed(v) : std::nullopt;
      if (!mode) return {{}, "--player needs static, turret or autoplay, e.g. --player turret --weapon AK47"};
      o.player = *mode;
    } else if (flag == "--autoplay") {
      o.player = game::PlayerMode::Autoplay;
    } else if (flag == "--soak") {
      if (!value(v) || !ParsePositive(v, 7 * 24 * 60, o.soakMinutes))
        return {{}, "--soak needs the minutes to play, a positive number of at most a week, e.g. --soak 60"};
      // Soaking implies both settings, so the checks after the loop treat it as a headless run:
      // `--soak 60 --record out` is refused.
      o.player = game::PlayerMode::Autoplay;
      o.headless = true;
    } else if (flag == "--weapon") {
      if (!value(v) || !game::IsWeaponName(v))
        return {{}, "--weapon needs one of " + game::WeaponNameList() + ", e.g. --weapon AK47"};
      o.weapon = v;
    } else if (flag == "--channel") {
      std::optional<game::Channel> channel = value(v) ? ChannelNamed(v) : std::nullopt;
      if (!channel) return {{}, "--channel needs GooglePlay, CNiOS, WDiOS, a233, HYKB, TapTap or MoMoYu"};
      o.channel = *channel;
    } else if (flag == "--no-audio") {
      o.audio = false;
    } else if (flag == "--show-fps") {
      o.showFps = true;
    } else if (flag == "--list-sounds") {
      o.listSounds = true;
    } else if (flag == "--render-sound") {
      // Two values in a row: the name is read first, then the file, so the order of the two calls
      // matters. Whether such a sound exists is not checked here.
      if (!value(o.renderSound) || !value(o.renderSoundFile) || o.renderSound.empty() ||
          o.renderSoundFile.empty())
        return {{}, "--render-sound needs a sound name and a file, e.g. --render-sound coin coin.wav"};
    } else if (flag == "--windowed") {
      if (!value(v) || !ParseWindowSize(v, o.windowWidth, o.windowHeight))
        return {{}, "--windowed needs a size from 64x64 to 16384x16384, e.g. --windowed 1280x720"};
      o.windowSizeGiven = true;
    } else if (flag == "--screenshot") {
      if (!value(o.screenshotFile) || o.screenshotFile.empty()) return {{}, "--screenshot needs a file name"};
    } else if (flag == "--shot") {
      if (!value(v) || !client::IsShotName(v)) return {{}, "--shot needs one of: " + client::ShotNameList()};
      o.shot = v;
    } else if (flag == "--frames") {
      std::uint64_t n = 0;
      // Zero is refused because the checks below read a frame count of 0 as no --frames given.
      if (!value(v) || !ParseUnsigned(v, n) || n == 0 || n > 1'000'000)
        return {{}, "--frames needs a whole number from 1 to 1000000, e.g. --frames 30"};
      o.frames = long(n);
    } else if (flag == "--level") {
      std::uint64_t n = 0;
      // Level 0 likewise stands for no --level, so it cannot be asked for.
      if (!value(v) || !ParseUnsigned(v, n) || n == 0 || n > std::uint64_t(kLastArenaLevel))
        return {{},
                "--level needs a level from 1 to " + std::to_string(kLastArenaLevel) + ", e.g. --level 12"};
      o.level = int(n);
    } else if (flag == "--record") {
      if (!value(o.recordDir) || o.recordDir.empty()) return {{}, "--record needs a folder"};
    } else if (flag == "--record-every") {
      recordEveryGiven = true;
      if (!value(v) || !ParsePositive(v, 3600.0, o.recordEverySeconds))
        return {{},
                "--record-every needs the game seconds between frames, at most 3600, e.g. --record-every 3"};
    } else {
      return {{}, "unknown flag '" + flag + "'"};
    }
  }
  // Conflicts are looked for after the loop, so that the order of the flags makes no difference.
  if (o.headless && (!o.screenshotFile.empty() || o.frames > 0))
    return {{}, "--screenshot and --frames drive the windowed client; a --headless run takes --seconds"};
  if (o.level > 0 && (o.headless || o.arena.empty()))
    return {{}, "--level starts the window's --arena at a level: it needs --arena and no --headless"};
  if (o.headless && !o.recordDir.empty())
    return {{}, "--record saves the window's frames; a --headless run has no window"};
  if (recordEveryGiven && o.recordDir.empty())
    return {{}, "--record-every needs --record DIR, the folder the frames go to"};
  if (o.player == game::PlayerMode::Turret && o.weapon.empty())
    return {{}, "--player turret fires a gun: name it with --weapon (" + game::WeaponNameList() + ")"};
  if (!o.shot.empty()) {
    if (o.screenshotFile.empty()) return {{}, "--shot saves a picture: name its file with --screenshot"};
    // Refusing --arena also rules out --level, which the check above ties to it.
    if (o.headless || o.frames > 0 || !o.arena.empty() || o.player != game::PlayerMode::Static ||
        !o.weapon.empty())
      return {{},
              "--shot plays its own way to the picture from the start: no --headless, --frames, --arena, "
              "--player or --weapon with it"};
    // Leaves before the defaults below, so a shot keeps its frame count at 0 instead of being
    // given 60.
    return {o, {}};
  }
  // Filled in only after the checks above, which read a frame count above 0 as a typed --frames.
  if (!o.screenshotFile.empty() && o.frames == 0) o.frames = 60;
  // Holds for --soak too, which sets the same mode; a typed --seconds wins.
  if (o.player == game::PlayerMode::Autoplay && !secondsGiven) o.seconds = kAutoplayArenaSeconds;
  return {o, {}};
}

}  // namespace app
