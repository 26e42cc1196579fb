// The game's sound player under load: 100 requests a round (2D, 3D and delayed), played on pooled
// audio-source objects and parked again, must not allocate once the pool holds enough parked copies.
#include "bench/support/alloc_counter.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/audio/audio_resources.h"
#include "game/audio/sound_manager.h"
#include "game/pools/my_pool_manager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Makes a constant-level clip. The sample count comes from the clip's own rate, so the length in
// seconds holds whatever that rate is: index 0 gives 0.1 s and index 7 gives 0.45 s.
engine::ClipRef Clip(int index) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "clip" + std::to_string(index);
  clip->samples.assign(static_cast<size_t>(clip->sampleRateHz * (0.1 + 0.05 * index)),
                       0.2f);  // 0.1 .. 0.45 s
  return clip;
}

// One round: 100 requests (every fourth 3D at the emitter, every fifth delayed), then frames until
// every borrowed object is parked again.
void PlayRound(engine::World& world, game::SoundManager& player, engine::Transform& emitter,
               const std::vector<engine::ClipRef>& clips) {
  // All requests are made before time advances, so no object can finish and be reused within the
  // round. That is why the pool must hold 100 copies.
  for (int i = 0; i < 100; ++i) {
    const engine::ClipRef& clip = clips[static_cast<size_t>(i) % clips.size()];
    // 20 requests are delayed and 25 are 3D; the five with i divisible by 20 are both.
    const float delay = i % 5 == 0 ? 0.05f : 0.0f;
    if (i % 4 == 0) {
      player.Play3DSound(&emitter, clip, 1.0f, delay);
    } else {
      player.Play2DSound(clip, 0.8f, delay);
    }
  }
  // Must outlast the longest request. Request 15 takes clip 7 with a delay, 0.05 + 0.45 = 0.5 s,
  // which leaves 0.1 s for parking.
  world.RunFor(0.6);
}

void PlayHundredThroughSoundManager(benchmark::State& state) {
  engine::Log::SetStderr(false);
  engine::World world;
  // Comes before the template is loaded by name for the player's prefab below.
  game::RegisterAudioTemplates();
  auto& pool = world.CreateObject("MyPoolManager").AddComponent<game::MyPoolManager>();
  engine::Object& host = world.CreateObject("SoundManager");
  host.SetTag(game::kSoundManagerTag);
  auto& player = host.AddComponent<game::SoundManager>();
  player.audioSourcePrefab = engine::Resources::Load(game::kAudioSourceTemplate);
  engine::Object& emitter = world.CreateObject("Emitter");
  emitter.transform().SetPosition({4, 0, 2});
  std::vector<engine::ClipRef> clips;
  // Built before counting starts, because creating a clip allocates.
  for (int i = 0; i < 8; ++i) clips.push_back(Clip(i));

  // The first rounds fill the pool; both the object count and the allocation count are taken after
  // them.
  for (int warm = 0; warm < 3; ++warm) PlayRound(world, player, emitter.transform(), clips);
  const int objects = world.objectCount();
  const std::uint64_t before = benchsupport::Allocations();
  for (auto _ : state) PlayRound(world, player, emitter.transform(), clips);
  const std::uint64_t allocated = benchsupport::Allocations() - before;
  engine::Log::SetStderr(true);

  state.counters["allocations"] = static_cast<double>(allocated);
  state.counters["parked"] = pool.ParkedCount(game::kAudioSourceTemplate);
  // Reported only: stolen voices do not fail the run.
  state.counters["stolen_voices"] = engine::AudioSystem::Of(world).mixer().StolenVoiceCount();
  state.SetItemsProcessed(state.iterations() * 100);
  // An unchanged object count shows that the measured rounds reused parked copies. The checks
  // below add that at least 100 are parked again at the end, and that not one allocation happened
  // over all iterations.
  if (world.objectCount() != objects) state.SkipWithError("the pool made new objects once warm");
  if (pool.ParkedCount(game::kAudioSourceTemplate) < 100)
    state.SkipWithError("borrowed objects were not parked");
  if (allocated != 0) state.SkipWithError("playing pooled sounds allocated once warm");
}
BENCHMARK(PlayHundredThroughSoundManager)->Unit(benchmark::kMillisecond);

}  // namespace
