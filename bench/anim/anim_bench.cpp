// Animator costs in the world's frame loop: 200 animators on child models, three clip events each
// reaching their enemy object, with transitions and blends, stepped at 60 frames a second. The
// "allocs/frame" counter must be 0; a measured frame that allocates fails the run.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace {

using namespace engine::anim;

// Receives the clip events and counts them. The handlers differ in their argument (none, a float,
// a string), so the three kinds of event payload are all exercised.
struct Shooter : engine::Component {
  long calls = 0;
  void TryFire_b() { ++calls; }
  void Step(float) { ++calls; }
  void Sound(std::string_view) { ++calls; }
  ENGINE_MESSAGES(ENGINE_MESSAGE(Shooter, TryFire_b), ENGINE_MESSAGE(Shooter, Step),
                  ENGINE_MESSAGE(Shooter, Sound))
};

// Builds a new controller on each call. Run and Attack loop and switch on IsAttack, Hit can be
// entered from any state by its trigger, and Hit returns to Run with an exit time and no
// condition. No transition reads IsRun; only the parameter benchmark below sets it.
std::shared_ptr<const AnimatorController> Skeleton() {
  ControllerDef def{
      .name = "Skeleton",
      .parameters = {{"IsRun", ParamKind::Bool},
                     {"IsAttack", ParamKind::Bool},
                     {"IsGetHit", ParamKind::Trigger}},
      .states =
          {{"Run",
            {.length = 0.6f,
             .loop = true,
             .events = {{0.1f, "Step", 1.f}, {0.4f, "Step", 0.5f}, {0.6f, "Sound", std::string("run")}}},
            {{.to = "Attack", .when = {When::Bool("IsAttack", true)}, .blendSeconds = 0.1f}}},
           {"Attack",
            {.length = 0.8f,
             .loop = true,
             .events = {{0.f, "Sound", std::string("swing")}, {0.4f, "TryFire_b"}, {0.7f, "Step", 1.f}}},
            {{.to = "Run", .when = {When::Bool("IsAttack", false)}, .exitTime = 0.9f, .blendSeconds = 0.1f}}},
           {"Hit",
            {.length = 0.3f, .events = {{0.f, "Sound", std::string("hit")}}},
            {{.to = "Run", .exitTime = 1.f}}}},
      .anyState = {{.to = "Hit", .when = {When::Trigger("IsGetHit")}, .blendSeconds = 0.05f}}};
  return BuildController(def).controller;
}

// Setup and warm-up run again each time the library calls this function with a new iteration
// count, so every measurement starts from a fresh world.
void BM_AnimatorFrame(benchmark::State& state) {
  const int count = int(state.range(0));
  engine::World world;
  const auto controller = Skeleton();
  // Plain pointers into objects the world owns. They hold because nothing here destroys an object.
  std::vector<Animator*> animators;
  std::vector<Shooter*> shooters;
  for (int i = 0; i < count; ++i) {
    engine::Object& enemy = world.CreateObject("Skeleton");
    shooters.push_back(&enemy.AddComponent<Shooter>());
    // The animator sits on a child while the Shooter sits on its parent, so an event has to get
    // from the model to the enemy to be counted.
    engine::Object& model = world.CreateObject("Model", &enemy.transform());
    animators.push_back(&model.AddComponent<Animator>(controller));
  }
  // Hashed once, so the frame loop passes integers rather than names.
  const int isAttack = Animator::StringToHash("IsAttack");
  const int isGetHit = Animator::StringToHash("IsGetHit");
  long frame = 0;
  // The game's behaviours change parameters every few frames, staggered over the animators.
  const auto step = [&] {
    for (int i = 0; i < count; ++i) {
      // Shifts each animator by 7 frames. IsAttack is on for 60 frames and off for 60: at frame 0,
      // animator 0 has t = 0 and attacks, while animator 10 has t = 70 and does not. The hit
      // trigger comes every 97 frames, at frame 0 for animators 0, 97 and 194.
      const long t = frame + i * 7;
      animators[std::size_t(i)]->SetBool(isAttack, t % 120 < 60);
      if (t % 97 == 0) animators[std::size_t(i)]->SetTrigger(isGetHit);
    }
    world.Step(1.f / 60.f);
    ++frame;
  };
  // 300 frames cover two and a half attack cycles and at least three hit triggers per animator, so
  // the count below starts after the parameters have gone through their whole pattern.
  for (int warm = 0; warm < 300; ++warm) step();
  const long before = benchsupport::Allocations();
  long calls = 0;
  for (auto _ : state) step();
  const long allocations = benchsupport::Allocations() - before;
  for (const Shooter* s : shooters) calls += s->calls;
  state.counters["allocs/frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
  // The calls include those of the warm-up, and so does frame, so the two match. The allocation
  // figure above covers measured frames only and divides by the iterations.
  state.counters["events/frame"] = benchmark::Counter(double(calls) / double(frame));
  state.counters["animators"] = benchmark::Counter(double(count));
  if (allocations != 0) state.SkipWithError("a measured frame allocated; the animator must not");
}
BENCHMARK(BM_AnimatorFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

// One iteration is a set by hash, a set by name and a read by hash, timed together. The world is
// never stepped, so no frame cost is included. Allocations are reported here but do not fail the
// run.
void BM_SetParameterByHashAndByName(benchmark::State& state) {
  engine::World world;
  Animator& animator = world.CreateObject("Model").AddComponent<Animator>(Skeleton());
  const int isRun = Animator::StringToHash("IsRun");
  const long before = benchsupport::Allocations();
  bool on = false;
  for (auto _ : state) {
    on = !on;
    animator.SetBool(isRun, on);
    animator.SetBool("IsAttack", on);
    benchmark::DoNotOptimize(animator.GetBool(isRun));
  }
  state.counters["allocs/op"] =
      benchmark::Counter(double(benchsupport::Allocations() - before) / double(state.iterations()));
}
BENCHMARK(BM_SetParameterByHashAndByName);

}  // namespace

BENCHMARK_MAIN();
