// The heaviest fight as a player sees it: the real desktop client, its window 1280 x 720 in a virtual
// display (xvfb-run) drawn by Mesa's llvmpipe on the CPU, an arena started at level 12 (eleven
// skeletons, the magic one and twelve spiders) against a player who cannot die, who turns towards the
// nearest enemy and fires (the turret player; --player static stands unarmed in the crowd instead). Every
// frame is one fixed game step, so the fight is the same however slow the drawing: the same seed, the same
// level, the same shots.
//
// After the warm-up frames (the enemies spawn, notice and close in) it measures the given number of
// frames and prints one JSON line per arena:
//   cpuMs      the process's CPU time per frame, every thread counted: the game's main thread and
//              llvmpipe's rasteriser threads (the virtual display's own process is not counted);
//   mainThreadMs the main thread's own CPU time per frame: the game and the driver's vertex work and
//              triangle set-up, which no rasteriser thread takes over;
//   wallMs     real time per frame from its start to the end of its swap (the frame limiter's sleep
//              is not counted), and fps from its mean;
//   gameShare  the game's steps and the gun's update, as a share of the wall time;
//   renderShare the drawing's submission plus the swap that waits for the rasteriser, likewise;
//   drawCalls, triangles: the scene's and the gun's per frame (median);
//   and what says the fight is real: the player's shots and the enemies' projectiles per second, the
//   player's kills and the damage taken per second over the measured frames, and the enemies chasing,
//   attacking and left alive at the end.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/client/client.h"
#include "app/client/frame_diagnostics.h"
#include "app/command_line.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "framework/player_damage_handler.h"
#include "game/autoplay/player_mode.h"
#include "game/enemies/enemy_states.h"
#include "game/level/xm_game_ui.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_utility.h"
#include "tests/support/temp_folder.h"

namespace {

using app::client::Percentile;

constexpr const char* kArenas[] = {"MazeWall", "Bridge", "Center", "Cemetery"};
constexpr int kWindowWidth = 1280, kWindowHeight = 720;
// Out of reach for a run (tens of points a second) and small enough that every hit still counts.
constexpr float kImmortal = 1e6f;
constexpr float kStep = app::client::kClientStep;

struct Settings {
  std::vector<std::string> arenas{"Center"};
  long warmup = 1800;  // 30 s of game time: the enemies have noticed the player and closed in
  long frames = 1200;  // 20 s
  // turret: the player turns to the nearest enemy and fires (the gun, its flash, hits and deaths);
  // static: it stands still, so none of the crowd dies and all of it closes in and attacks.
  game::PlayerMode player = game::PlayerMode::Turret;
  bool inDisplay = false;
};

int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "client_fight: %s\nusage: client_fight [--arena MazeWall|Bridge|Center|Cemetery|all] "
               "[--player turret|static] [--frames N] [--warmup N]\n",
               problem.c_str());
  return 2;
}

bool ParseCount(const char* text, long& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || value < 1 || value > 100000) return false;
  out = value;
  return true;
}

bool KnownArena(const std::string& name) {
  return std::any_of(std::begin(kArenas), std::end(kArenas), [&](const char* a) { return name == a; });
}

// Empty on success, else what is wrong.
std::string Parse(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (flag == "--in-display") {
      s.inDisplay = true;
      continue;
    }
    if (!value) return flag + " needs a value";
    ++i;
    if (flag == "--arena") {
      if (std::string(value) == "all") {
        s.arenas.assign(std::begin(kArenas), std::end(kArenas));
      } else if (KnownArena(value)) {
        s.arenas = {value};
      } else {
        return std::string("unknown arena '") + value + "'";
      }
    } else if (flag == "--player") {
      if (std::string(value) == "turret") {
        s.player = game::PlayerMode::Turret;
      } else if (std::string(value) == "static") {
        s.player = game::PlayerMode::Static;
      } else {
        return "--player needs turret or static";
      }
    } else if (flag == "--frames") {
      if (!ParseCount(value, s.frames)) return "--frames needs a whole number from 1 to 100000";
    } else if (flag == "--warmup") {
      if (!ParseCount(value, s.warmup)) return "--warmup needs a whole number from 1 to 100000";
    } else {
      return "unknown flag '" + flag + "'";
    }
  }
  return {};
}

// The shooting so far: the player's bullets and kills, the enemies' projectiles.
struct Shooting {
  int shots = 0, kills = 0, projectiles = 0;
  static Shooting Of(engine::World& world) {
    const game::CombatTally& tally = game::CombatTally::Of(world);
    return {tally.shotsFired, tally.kills, tally.projectilesFired};
  }
};

// What the measured frames and the fight came to.
struct Measured {
  std::vector<double> cpu, main, wall, draws, triangles;
  double gameSum = 0, renderSum = 0, wallSum = 0;
  float damageBefore = 0, damageAfter = 0;
  Shooting before, after;
};

// The level's player made immortal and the magic skeleton brought in, as the level's last kills would.
engine::Ref<framework::PlayerDamageHandler> PrepareFight() {
  game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
  if (!ui) return {};
  game::XM_Utility::Instantiate(ui->enemyMagicPrefab, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), nullptr);
  engine::Object* player = ui->Player.get();
  auto* health = player ? player->GetComponentInChildren<framework::PlayerDamageHandler>() : nullptr;
  if (!health) return {};
  health->maxHealth = kImmortal;
  health->SetCurrentHealth(kImmortal);
  return engine::Ref<framework::PlayerDamageHandler>(health);
}

// Inside the virtual display: runs the client on one arena and prints its JSON line.
int MeasureArena(const std::string& arena, const Settings& s) {
  testsupport::TempFolder folder("bench-client-fight");
  app::RunOptions options;
  options.arena = arena;
  options.seed = 12;
  options.level = 12;
  options.player = s.player;
  options.weapon = "AK47";
  options.audio = false;  // no sound device in the virtual display
  options.windowWidth = kWindowWidth;
  options.windowHeight = kWindowHeight;
  options.frames = s.warmup + s.frames + 1;  // the last frame swaps outside the measured ones
  options.dataDir = (folder.Path() / "data").string();
  options.logFile = (folder.Path() / "client.log").string();

  Measured m;
  engine::World* world = nullptr;  // the client's, from the level's start; read only in its hooks
  engine::Ref<framework::PlayerDamageHandler> player;
  game::EnemyStates states;
  int alive = 0;
  long frame = 0;
  bool immortal = false;
  app::client::ClientHooks hooks;
  hooks.levelStarted = [&](engine::World& w) {
    world = &w;
    player = PrepareFight();
    immortal = bool(player);
  };
  hooks.frameDone = [&](const app::client::FrameFigures& f) {
    ++frame;
    if (!world) return;
    if (frame == s.warmup) {
      m.damageBefore = player ? player->damageTaken() : 0.f;
      m.before = Shooting::Of(*world);
    }
    if (frame <= s.warmup) return;
    m.cpu.push_back(f.cpuMs);
    m.main.push_back(f.mainMs);
    m.wall.push_back(f.wallMs);
    m.draws.push_back(double(f.drawCalls));
    m.triangles.push_back(double(f.triangles));
    m.gameSum += f.gameMs;
    m.renderSum += f.renderMs;
    m.wallSum += f.wallMs;
    if (frame != s.warmup + s.frames) return;
    // The fight's figures are read while the world lives, after the last measured frame.
    m.damageAfter = player ? player->damageTaken() : 0.f;
    m.after = Shooting::Of(*world);
    states = game::CountEnemyStates(*world);
    if (game::XM_GameUI* ui = game::XM_GameUI::Instance.get())
      alive = ui->currentLevelEnemyCount + ui->currentLevelSpiderCount;
  };
  std::string reason;
  if (!app::client::OpenDisplay(reason)) {
    std::fprintf(stderr, "client_fight: %s\n", reason.c_str());
    return 1;
  }
  const int status = app::client::RunClient(options, hooks);
  if (status != 0 || !immortal || long(m.wall.size()) < s.frames) {
    std::fprintf(stderr, "client_fight: the client failed on %s (exit status %d, %zu frames measured)\n",
                 arena.c_str(), status, m.wall.size());
    return 1;
  }
  const double seconds = double(s.frames) * double(kStep);
  std::printf(
      "%s\n",
      fmt::format(
          "{{\"arena\": \"{}\", \"level\": 12, \"player\": \"{}\", \"window\": \"{}x{}\", \"frames\": {}, "
          "\"cpuMsMedian\": {:.2f}, \"cpuMsP99\": {:.2f}, \"mainThreadMsMedian\": {:.2f}, "
          "\"wallMsMedian\": {:.2f}, "
          "\"wallMsP99\": {:.2f}, \"fps\": {:.1f}, \"gameShare\": {:.3f}, \"renderShare\": {:.3f}, "
          "\"drawCalls\": {:.0f}, \"triangles\": {:.0f}, \"playerShotsPerSecond\": {:.1f}, "
          "\"enemyShotsPerSecond\": {:.1f}, \"kills\": {}, \"damagePerSecond\": {:.1f}, "
          "\"chasing\": {}, \"attacking\": {}, \"enemiesLeft\": {}}}",
          arena, game::PlayerModeName(s.player), kWindowWidth, kWindowHeight, s.frames,
          Percentile(m.cpu, 0.5), Percentile(m.cpu, 0.99), Percentile(m.main, 0.5), Percentile(m.wall, 0.5),
          Percentile(m.wall, 0.99), 1000.0 * double(s.frames) / m.wallSum, m.gameSum / m.wallSum,
          m.renderSum / m.wallSum, Percentile(m.draws, 0.5), Percentile(m.triangles, 0.5),
          double(m.after.shots - m.before.shots) / seconds,
          double(m.after.projectiles - m.before.projectiles) / seconds, m.after.kills - m.before.kills,
          double(m.damageAfter - m.damageBefore) / seconds, states.chasing, states.attacking, alive)
          .c_str());
  std::fflush(stdout);
  return 0;
}

// Runs this program again inside a virtual display of the window's size, software-rendered.
int RunInDisplay(const std::string& arena, const Settings& s) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string screen = fmt::format("-screen 0 {}x{}x24", kWindowWidth, kWindowHeight);
  const std::string frames = std::to_string(s.frames), warmup = std::to_string(s.warmup);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    execlp("xvfb-run", "xvfb-run", "-a", "-s", screen.c_str(), self.c_str(), "--in-display", "--arena",
           arena.c_str(), "--player", game::PlayerModeName(s.player), "--frames", frames.c_str(), "--warmup",
           warmup.c_str(), static_cast<char*>(nullptr));
    std::fprintf(stderr, "client_fight: xvfb-run cannot start (%s)\n", std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (const std::string problem = Parse(argc, argv, settings); !problem.empty()) return Usage(problem);
  if (settings.inDisplay) return MeasureArena(settings.arenas.front(), settings);
  int failed = 0;
  for (const std::string& arena : settings.arenas)
    if (RunInDisplay(arena, settings) != 0) failed = 1;
  return failed;
}
