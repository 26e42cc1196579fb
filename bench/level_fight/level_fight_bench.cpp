// One frame of the heaviest level in the real game: level 12 of an arena, eleven skeletons, the magic
// skeleton and twelve spiders noticing, chasing and attacking a player who stands at his spawn point
// and cannot die, with their projectiles, animation, damage and crowd. Everything is the game's own
// scene and templates; only the player's health is raised out of reach. "median us" and "p99 us" are
// the cost of one World::Step at 60 Hz, "allocs/frame" every heap allocation of the measured frames
// (the aim is 0); the counters after them say the fight is real (enemies chasing or attacking,
// projectiles fired, damage taken).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <string_view>

#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "framework/player_damage_handler.h"
#include "game/enemies/enemy_states.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/game_resources.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"
#include "game/state/xm_utility.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr float kStep = 1.f / 60.f;
// Out of reach for a run (tens of points a second) and small enough that every hit still counts.
constexpr float kImmortal = 1e6f;

struct BenchData {
  testsupport::TempFolder folder{"bench-level-fight"};
  BenchData() {
    engine::Log::SetStderr(false);
    engine::Application::SetPersistentDataPath(folder.Path());
    game::RegisterGameResources();
  }
};
BenchData& Data() {
  static BenchData data;
  return data;
}

// The arena at level 12 with every enemy of the level in it and a player no damage can kill.
class LevelTwelve {
 public:
  explicit LevelTwelve(const char* arena) {
    game::XM_Data = {};
    engine::Random::InitState(12);
    ok_ = world_.LoadSceneNow(arena);
    if (!ok_) return;
    world_.Step(kStep);
    game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
    ok_ = ui != nullptr;
    if (!ok_) return;
    // The fight is measured without the offer screen, which would stop game time a second in.
    ui->StopRoutine("ShowChooseWeaponUI");
    if (engine::Object* hud = ui->gameUI.get()) hud->SetActive(true);
    ui->currentLevelCount = 12;
    ui->LoadLevel();
    // The twelfth skeleton: the magic one, where the kill tally brings it in.
    game::XM_Utility::Instantiate(ui->enemyMagicPrefab, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f),
                                  nullptr);
    if (engine::Object* player = ui->Player.get())
      if (auto* health = player->GetComponentInChildren<framework::PlayerDamageHandler>()) {
        health->maxHealth = kImmortal;
        health->SetCurrentHealth(kImmortal);
        player_ = engine::Ref<framework::PlayerDamageHandler>(health);
      }
  }
  bool ok() const { return ok_; }
  void Frame() { world_.Step(kStep); }
  engine::World& world() { return world_; }
  float damageTaken() const { return player_ ? player_->damageTaken() : 0.f; }

 private:
  engine::World world_;
  engine::Ref<framework::PlayerDamageHandler> player_;
  bool ok_ = false;
};

void BM_LevelFight(benchmark::State& state, const char* arena) {
  Data();
  LevelTwelve level(arena);
  if (!level.ok()) {
    state.SkipWithError("the arena did not load");
    return;
  }
  // Warm: the spawning routines have run, the enemies have noticed the player and closed in, and
  // every pool, list and physics structure has grown to its working size.
  for (int warm = 0; warm < 60 * 30; ++warm) level.Frame();
  static std::array<double, 1 << 16> micros;
  std::size_t frames = 0;
  const float damageBefore = level.damageTaken();
  const int projectilesBefore = game::CombatTally::Of(level.world()).projectilesFired;
  const auto allocationsBefore = benchsupport::Allocations();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    level.Frame();
    const auto end = std::chrono::steady_clock::now();
    micros[frames++ % micros.size()] = std::chrono::duration<double, std::micro>(end - start).count();
  }
  const auto allocations = benchsupport::Allocations() - allocationsBefore;
  const std::size_t kept = std::min(frames, micros.size());
  std::sort(micros.begin(), micros.begin() + std::ptrdiff_t(kept));
  const double n = double(state.iterations());
  state.counters["median us"] = benchmark::Counter(kept ? micros[kept / 2] : 0.0);
  state.counters["p99 us"] = benchmark::Counter(kept ? micros[std::min(kept - 1, kept * 99 / 100)] : 0.0);
  state.counters["allocs/frame"] = benchmark::Counter(double(allocations) / n);
  state.counters["damage/s"] = benchmark::Counter(double(level.damageTaken() - damageBefore) / (n * kStep));
  state.counters["shots/s"] = benchmark::Counter(
      double(game::CombatTally::Of(level.world()).projectilesFired - projectilesBefore) / (n * kStep));
  const game::EnemyStates states = game::CountEnemyStates(level.world());
  state.counters["chasing"] = benchmark::Counter(states.chasing);
  state.counters["attacking"] = benchmark::Counter(states.attacking);
}
BENCHMARK_CAPTURE(BM_LevelFight, MazeWall, "MazeWall")->Unit(benchmark::kMicrosecond)->Iterations(3600);
BENCHMARK_CAPTURE(BM_LevelFight, Bridge, "Bridge")->Unit(benchmark::kMicrosecond)->Iterations(3600);
BENCHMARK_CAPTURE(BM_LevelFight, Center, "Center")->Unit(benchmark::kMicrosecond)->Iterations(3600);
BENCHMARK_CAPTURE(BM_LevelFight, Cemetery, "Cemetery")->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace

BENCHMARK_MAIN();
