// Mixer benchmarks: playing and mixing must not allocate once warm (counted by replacing the global
// operator new in this program), the cost of one Mix block for 32 voices, and the start-up render.
#include "engine/audio/mixer.h"
#include "engine/audio/sound_library.h"
#include "engine/core/log.h"

#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr int kBlockFrames = 512;

const engine::SoundLibrary& Library() {
  static const engine::SoundLibrary library = [] {
    engine::SoundLibrary lib;
    lib.Load(OSSUARY_CONTENT_DIR);
    return lib;
  }();
  return library;
}

std::vector<engine::ClipRef> ShortClips() {
  std::vector<engine::ClipRef> clips;
  for (const char* name : {"shot_ak47", "shot_m4a1", "enemy_hit", "coin", "ak47_clipin", "crate_break",
                           "m95_bulletdrop", "skeleton_attack"})
    if (engine::ClipRef clip = Library().Find(name)) clips.push_back(clip);
  return clips;
}

engine::VoiceDef Voice(const engine::ClipRef& clip, int i) {
  engine::VoiceDef def;
  def.clip = clip;
  def.volume = 0.5f;
  def.spatialBlend = i % 2 ? 1.0f : 0.0f;
  def.minDistance = 5;
  def.maxDistance = 15;
  def.position = {static_cast<float>(i % 7) - 3.0f, 0, static_cast<float>(i % 11)};
  def.startDelaySeconds = i % 5 == 0 ? 0.05f : 0.0f;
  return def;
}

// 100 plays (stealing voices once the 64 are busy) and one block mixed, per iteration.
void PlayHundredAndMix(benchmark::State& state) {
  const std::vector<engine::ClipRef> clips = ShortClips();
  if (clips.empty()) {
    state.SkipWithError("no clips: the content folder was not found");
    return;
  }
  engine::Mixer mixer;
  std::vector<float> out(2 * kBlockFrames);
  std::vector<engine::VoiceDef> defs;
  for (int i = 0; i < 100; ++i) defs.push_back(Voice(clips[static_cast<size_t>(i) % clips.size()], i));
  for (int warm = 0; warm < 3; ++warm) {
    for (const engine::VoiceDef& def : defs) mixer.Play(def);
    mixer.Mix(out.data(), kBlockFrames);
  }
  // The count must be able to move, or a zero below would prove nothing.
  const std::uint64_t probeBefore = benchsupport::Allocations();
  void* probe = ::operator new(16);  // a direct call, which the compiler may not elide
  benchmark::DoNotOptimize(probe);
  ::operator delete(probe);
  if (benchsupport::Allocations() == probeBefore) {
    state.SkipWithError("the allocation counter is not installed");
    return;
  }
  const std::uint64_t before = benchsupport::Allocations();
  for (auto _ : state) {
    for (const engine::VoiceDef& def : defs) benchmark::DoNotOptimize(mixer.Play(def));
    mixer.Mix(out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  const std::uint64_t allocated = benchsupport::Allocations() - before;
  state.counters["allocations"] = static_cast<double>(allocated);
  state.counters["stolen"] = mixer.StolenVoiceCount();
  if (allocated != 0) state.SkipWithError("playing and mixing allocated once warm");
}
BENCHMARK(PlayHundredAndMix);

// One output block with `voices` clips playing (half 2D, half 3D, all looping so the count holds).
void MixVoices(benchmark::State& state) {
  const std::vector<engine::ClipRef> clips = ShortClips();
  if (clips.empty()) {
    state.SkipWithError("no clips: the content folder was not found");
    return;
  }
  engine::Mixer mixer;
  for (int i = 0; i < state.range(0); ++i) {
    engine::VoiceDef def = Voice(clips[static_cast<size_t>(i) % clips.size()], i);
    def.loop = true;
    def.startDelaySeconds = 0;
    mixer.Play(def);
  }
  std::vector<float> out(2 * kBlockFrames);
  const std::uint64_t before = benchsupport::Allocations();
  for (auto _ : state) {
    mixer.Mix(out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocations"] = static_cast<double>(benchsupport::Allocations() - before);
  state.SetItemsProcessed(state.iterations() * kBlockFrames);
  // Seconds of audio mixed per second of CPU: how many times faster than the device consumes it.
  state.counters["realtime_x"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlockFrames / mixer.SampleRateHz(),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(MixVoices)->Arg(32)->Arg(64);

// Start-up: reading the recipes and rendering every clip.
void RenderSoundLibrary(benchmark::State& state) {
  engine::Log::SetStderr(false);
  for (auto _ : state) {
    engine::SoundLibrary library;
    if (!library.Load(OSSUARY_CONTENT_DIR)) state.SkipWithError("recipes not found");
    state.counters["clips"] = static_cast<double>(library.List().size());
  }
  engine::Log::SetStderr(true);
}
BENCHMARK(RenderSoundLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
