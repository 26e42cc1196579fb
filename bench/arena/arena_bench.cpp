// Arena scene costs: loading an arena scene with its navigation mesh cached and cold, segment casts
// against the largest arena, and one crowd update with 24 agents walking it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/scene_colliders.h"
#include "engine/platform/application.h"
#include "game/scenes/game_resources.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Process-wide setup: quiet log, persistent data in a temporary folder, game resources registered.
struct BenchData {
  testsupport::TempFolder folder{"bench-arena"};
  // Must stay below folder, because members are initialised in declaration order and this refers
  // to the folder's path.
  const fs::path& dir = folder.Path();
  BenchData() {
    engine::Log::SetStderr(false);
    engine::Application::SetPersistentDataPath(dir);
    game::RegisterGameResources();
  }
};
// The static is built on the first call and shared afterwards. Each benchmark calls this before it
// makes a world, so the setup is in place when a scene loads.
BenchData& Data() {
  static BenchData data;
  return data;
}

// Times LoadSceneNow alone; making and destroying the world happen while the clock is paused.
void BM_ArenaLoad(benchmark::State& state, const char* arena, bool cached) {
  BenchData& data = Data();
  for (auto _ : state) {
    state.PauseTiming();
    // Repeated in every iteration, since an earlier load may have filled the cache again. Removing
    // a folder that does not exist is not an error.
    if (!cached) fs::remove_all(data.dir / "navmesh");
    {
      // The inner block destroys this world before the measured one is created.
      engine::World warm;  // make sure the cache exists for the cached case
      if (cached) warm.LoadSceneNow(arena);
    }
    auto world = std::make_unique<engine::World>();
    state.ResumeTiming();
    bool ok = world->LoadSceneNow(arena);
    state.PauseTiming();
    if (!ok) state.SkipWithError("arena did not load");
    // Destroyed before the clock resumes, so the teardown is not charged to the load.
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_ArenaLoad, MazeWallCached, "MazeWall", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaLoad, MazeWallCold, "MazeWall", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaLoad, CemeteryCached, "Cemetery", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaLoad, CemeteryCold, "Cemetery", false)->Unit(benchmark::kMillisecond);

// Segment casts across the largest arena (Center, 80 m across), as enemies' sight tests cast them.
void BM_LinecastsAcrossTheLargestArena(benchmark::State& state) {
  Data();
  engine::World world;
  world.LoadSceneNow("Center");
  world.Step(1.f / 60.f);
  // A fixed seed gives the same segments each time the benchmark is run or repeated.
  engine::Random::InitState(5);
  std::vector<std::pair<glm::vec3, glm::vec3>> segments;
  // Made ahead of the timed loop, so drawing random numbers is not measured. The count must be a
  // power of two for the index mask below.
  for (int i = 0; i < 1024; ++i)
    segments.push_back({{engine::Random::Range(-38.f, 38.f), 1.5f, engine::Random::Range(-38.f, 38.f)},
                        {engine::Random::Range(-38.f, 38.f), 1.f, engine::Random::Range(-38.f, 38.f)}});
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    // The mask wraps the index without a division: 1023 is followed by 1024 & 1023 = 0.
    auto& s = segments[i++ & 1023];
    hits += engine::Physics::Linecast(s.first, s.second) ? 1 : 0;
  }
  // Uses the sum, so the compiler cannot drop the casts as dead work.
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinecastsAcrossTheLargestArena);

// One navigation step with 24 agents chasing across the arena.
void BM_CrowdUpdate24Agents(benchmark::State& state) {
  Data();
  engine::World world;
  world.LoadSceneNow("Center");
  world.Step(1.f / 60.f);
  std::vector<engine::NavMeshAgent*> agents;
  engine::Random::InitState(9);
  // Draws points until 24 agents stand on the mesh; there is no other way out, so the arena needs
  // walkable ground near height 0. An object whose agent is refused stays in the world but is not
  // given a destination.
  while (agents.size() < 24) {
    glm::vec3 p{engine::Random::Range(-35.f, 35.f), 0.f, engine::Random::Range(-35.f, 35.f)}, on;
    if (!engine::Navigation::SamplePosition(p, 1.f, on)) continue;
    engine::Object& o = world.CreateObject("Agent");
    o.transform().SetPosition(on);
    auto& agent = o.AddComponent<engine::NavMeshAgent>();
    if (!agent.isOnNavMesh()) continue;
    agents.push_back(&agent);
  }
  // Sends each agent to the starting place of the one 12 further on: 0 goes to 12, and 13 to 25 %
  // 24 = 1. The targets are fixed points and do not follow the agents.
  for (std::size_t k = 0; k < agents.size(); ++k)
    agents[k]->SetDestination(agents[(k + 12) % agents.size()]->transform().position());
  engine::NavScene& nav = engine::NavScene::Of(world);
  // Half a second of steps before timing, so the first steps after the new destinations are not
  // measured. Only the navigation scene is stepped, not the whole world.
  for (int k = 0; k < 30; ++k) nav.Step(1.f / 60.f);
  for (auto _ : state) nav.Step(1.f / 60.f);
}
BENCHMARK(BM_CrowdUpdate24Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
