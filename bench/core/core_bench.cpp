// Engine core costs, each with the heap allocations it makes per operation once warm
// ("allocs/op" counter: must be 0 for spawn/despawn, messages and repeated routine waits).
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "game/pools/xm_pool_manager.h"

namespace {

using engine::Object;

// Damage is in the message table so that SendMessage can find it by name, while BM_EventRaise
// binds OnRaise by member pointer and needs no entry there.
struct Counter : engine::Component {
  int hits = 0;
  void Damage(float) { ++hits; }
  void OnEnable() override { ++enables; }
  void OnRaise() { ++hits; }
  int enables = 0;
  ENGINE_MESSAGES(ENGINE_MESSAGE(Counter, Damage))
};

// Must be called after the timed loop, when state.iterations() holds the final count. The caller
// reads `before` once warm-up is over, so set-up allocations stay out. A single rare allocation
// still shows: 5 of them over 1000 iterations report 0.005.
void ReportAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs/op"] =
      benchmark::Counter(double(benchsupport::Allocations() - before) / double(state.iterations()));
}

void BM_PoolSpawnDespawn(benchmark::State& state) {
  engine::World world;
  const auto& prefab =
      engine::Resources::Register("Bench", [](Object& root) { root.AddComponent<Counter>(); });
  // Spawn and Despawn are called without an instance, so the manager component is put in the world
  // before the first call.
  world.CreateObject("Pool").AddComponent<game::XM_PoolManager>();
  Object& parent = world.CreateObject("Point");
  // Each copy goes back before the next is taken, so this is 16 rounds with one copy out at a
  // time, the same pattern as the timed loop.
  for (int i = 0; i < 16; ++i)
    game::XM_PoolManager::Despawn(game::XM_PoolManager::Spawn(&prefab, {}, {}, &parent.transform()));
  const std::uint64_t before = benchsupport::Allocations();
  for (auto _ : state) {
    Object* copy =
        game::XM_PoolManager::Spawn(&prefab, {1, 0, 2}, glm::quat(1, 0, 0, 0), &parent.transform());
    game::XM_PoolManager::Despawn(copy);
    // Keeps the pointer's value in use so the optimiser can't drop it. The copy is already
    // despawned and isn't read.
    benchmark::DoNotOptimize(copy);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_PoolSpawnDespawn);

void BM_NamedMessage(benchmark::State& state) {
  engine::World world;
  Object& target = world.CreateObject("Target");
  for (int i = 0; i < 4; ++i) target.AddComponent<Counter>();
  // Built once outside the loop, so turning the text into a Name is not part of the measured time.
  engine::Name damage("Damage");
  const std::uint64_t before = benchsupport::Allocations();
  for (auto _ : state) world.SendMessage(target, damage, 10.f);
  ReportAllocations(state, before);
}
BENCHMARK(BM_NamedMessage);

// The text is passed on each send, so any cost of looking it up is included. The target has one
// Counter, not the four of BM_NamedMessage, so the two times don't compare directly.
void BM_NamedMessageByLiteral(benchmark::State& state) {
  engine::World world;
  Object& target = world.CreateObject("Target");
  target.AddComponent<Counter>();
  const std::uint64_t before = benchsupport::Allocations();
  for (auto _ : state) engine::SendMessage(target, "Damage", 10.f);
  ReportAllocations(state, before);
}
BENCHMARK(BM_NamedMessageByLiteral);

// Loop never finishes, so the number of waiting routines stays at N for the whole run.
struct Waiter : engine::Component {
  long resumes = 0;
  engine::Routine Loop() {
    for (;;) {
      ++resumes;
      co_await engine::NextFrame();
    }
  }
};

// One frame with N routines each waiting a frame: the per-frame cost of the routine phase.
void BM_RoutineWaits(benchmark::State& state) {
  engine::World world;
  Object& host = world.CreateObject("Host");
  auto& waiter = host.AddComponent<Waiter>();
  for (int i = 0; i < state.range(0); ++i) waiter.StartRoutine(waiter.Loop());
  for (int i = 0; i < 10; ++i) world.Step(1.f / 60.f);
  const std::uint64_t before = benchsupport::Allocations();
  for (auto _ : state) world.Step(1.f / 60.f);
  ReportAllocations(state, before);
  // Items are routine waits: 1000 frames with 64 routines count as 64000, which makes the rates of
  // the three sizes comparable.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutineWaits)->Arg(1)->Arg(64)->Arg(512);

struct Starter : engine::Component {
  engine::Routine Short() { co_await engine::NextFrame(); }
};

// Starting a short routine every frame: frames come from the recycling arena.
void BM_RoutineStartInSteadyState(benchmark::State& state) {
  engine::World world;
  auto& starter = world.CreateObject("Host").AddComponent<Starter>();
  // Warm-up repeats the timed loop's pairing of one start and one step, so it reaches the same
  // number of live routines before counting begins.
  for (int i = 0; i < 10; ++i) {
    starter.StartRoutine("Short", starter.Short());
    world.Step(1.f / 60.f);
  }
  const std::uint64_t before = benchsupport::Allocations();
  for (auto _ : state) {
    starter.StartRoutine("Short", starter.Short());
    world.Step(1.f / 60.f);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_RoutineStartInSteadyState);

void BM_EventRaise(benchmark::State& state) {
  engine::World world;
  Object& o = world.CreateObject("Listeners");
  // Declared after the world, so it is destroyed first, while its listeners still exist.
  engine::Event<> event;
  for (int i = 0; i < 8; ++i) {
    auto& c = o.AddComponent<Counter>();
    // The handler is a template argument, so only the component varies between the eight
    // listeners.
    event.Add<&Counter::OnRaise>(c);
  }
  const std::uint64_t before = benchsupport::Allocations();
  for (auto _ : state) event.Raise();
  ReportAllocations(state, before);
}
BENCHMARK(BM_EventRaise);

}  // namespace

BENCHMARK_MAIN();
