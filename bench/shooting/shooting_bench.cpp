// The cost of a frame of heavy shooting in the world's frame loop: 12 skeletons, 12 spiders and 20
// crates (the game's templates, from the pool) stand in a row; every frame 30 player bullets are
// fired at random targets (bodies, heads, crates, the wall behind), spawning muzzle flashes, impact
// effects and death effects from the pool; the dead come back after their removal so that the
// shooting never runs dry. "median us" and "p99 us" are per frame; "allocs/frame" counts every heap
// allocation of the measured frames (the aim is 0). A frame allocates nothing of its own once warm;
// what is left is a list reaching a new largest size now and then (the random shooting keeps
// setting new peaks of copies alive at once), so the figure falls the longer the run:
// --benchmark_min_time=3 shows about one allocation in a hundred frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/inventory.h"
#include "framework/surface_manager.h"
#include "game/enemies/player_bullets.h"
#include "game/enemies/xm_damage_handler.h"
#include "game/pools/xm_pool_manager.h"
#include "game/scenes/combat_pool_preloads.h"
#include "game/scenes/combat_scene.h"
#include "game/scenes/game_resources.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_utility.h"

namespace {

using engine::Object;

struct Target {
  glm::vec3 aim;  // where a shot at it is aimed (metres)
};

class ShootingRange {
 public:
  ShootingRange() {
    engine::Log::SetStderr(false);  // every broken ammunition crate logs a line
    game::RegisterGameResources();
    engine::Random::InitState(7);
    // The pool starts as large as this range keeps in play, so a measured frame never grows it: 30
    // shots a frame, each impact staying 0.6 s (36 frames), crates and bodies breaking in turn.
    game::CombatPoolSizes sizes = game::BusiestLevelPoolSizes();
    sizes.impactsPerSurface = 30 * 50;
    sizes.playerBulletsPerGun = 40;
    sizes.skeletonDeaths = sizes.spiderDeaths = 40;
    sizes.crateBreaks = 800;  // five crates a frame break, each leaving splinters for 2 s
    world_.CreateObject("XM_PoolManager").AddComponent<game::XM_PoolManager>().PreloadPrefabs =
        game::CombatPoolPreloads(sizes);
    auto& surfaces = world_.CreateObject("SurfaceManager").AddComponent<framework::SurfaceManager>();
    surfaces.spawner = [](std::string_view effect, glm::vec3 position, glm::quat rotation) {
      game::XM_Utility::Instantiate(engine::Resources::Load(effect), position, rotation, nullptr);
    };
    // The player the ammunition crates refill, holding one gun.
    Object& player = world_.CreateObject("Player");
    player.SetTag("Player");
    framework::WeaponDef gun;
    gun.id = 2;
    gun.name = "AK47";
    gun.ammo = "AK47_Bullet";
    player.AddComponent<framework::PlayerInventory>().GiveWeapon(gun, gun.magazine, gun.id);
    Object& wall = world_.CreateObject("Wall");
    wall.transform().SetPosition({44.f, 1.f, 14.f});
    auto& box = wall.AddComponent<engine::BoxCollider>();
    box.size = {100.f, 6.f, 0.5f};
    box.isStatic = true;
    for (int i = 0; i < 44; ++i) {
      const std::string_view kind = i < 12   ? game::TemplateNames::Skeleton
                                    : i < 24 ? game::TemplateNames::Spider
                                    : i % 2  ? game::TemplateNames::CrateGetBullet
                                             : game::TemplateNames::CrateNull;
      spots_.push_back({engine::Resources::Load(kind), glm::vec3(2.f * float(i), 0.f, 10.f), {}});
    }
    targets_.reserve(spots_.size() * 2);
    for (const Spot& s : spots_) {
      const bool skeleton = s.prefab->name == game::TemplateNames::Skeleton;
      const bool spider = s.prefab->name == game::TemplateNames::Spider;
      targets_.push_back({s.at + glm::vec3(0.f, skeleton ? 1.f : spider ? 0.18f : 0.4f, 0.f)});
      if (skeleton) targets_.push_back({s.at + glm::vec3(0.f, 1.62f, 0.f)});  // the head
    }
    for (Spot& s : spots_) Respawn(s);
  }

  void Frame() {
    for (Spot& s : spots_)
      if (!s.copy || !s.copy->activeSelf()) Respawn(s);
    for (int shot = 0; shot < 30; ++shot) Fire();
    world_.Step(1.f / 60.f);
  }
  engine::World& world() { return world_; }

 private:
  struct Spot {
    const engine::Prefab* prefab;
    glm::vec3 at;
    engine::Ref<Object> copy;
  };

  void Respawn(Spot& s) {
    s.copy = game::XM_Utility::Instantiate(s.prefab, s.at, glm::quat(1.f, 0.f, 0.f, 0.f), nullptr)->ref();
  }

  void Fire() {
    const Target& t = targets_[std::size_t(engine::Random::Range(0, int(targets_.size())))];
    framework::BulletShot shot;
    shot.bulletTemplate = "playerBullet_AK47";
    shot.weapon = "AK47";
    shot.position = t.aim - glm::vec3(0.f, 0.f, 8.f);
    shot.damage = 30.f;
    shot.range = 90.f;
    game::SpawnPlayerBullet(shot);
  }

  engine::World world_;
  std::vector<Spot> spots_;
  std::vector<Target> targets_;
};

void BM_ShootingFrame(benchmark::State& state) {
  ShootingRange range;
  // Warm: every pool list, timer list and physics structure has grown to its working size.
  for (int warm = 0; warm < 900; ++warm) range.Frame();
  static std::array<double, 1 << 16> micros;
  std::size_t frames = 0;
  const game::CombatTally before = game::CombatTally::Of(range.world());
  const auto allocationsBefore = benchsupport::Allocations();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    range.Frame();
    const auto end = std::chrono::steady_clock::now();
    micros[frames++ % micros.size()] = std::chrono::duration<double, std::micro>(end - start).count();
  }
  const auto allocations = benchsupport::Allocations() - allocationsBefore;
  const std::size_t kept = std::min(frames, micros.size());
  std::sort(micros.begin(), micros.begin() + std::ptrdiff_t(kept));
  const game::CombatTally& after = game::CombatTally::Of(range.world());
  state.counters["allocs/frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
  state.counters["median us"] = benchmark::Counter(kept ? micros[kept / 2] : 0.0);
  state.counters["p99 us"] = benchmark::Counter(kept ? micros[std::min(kept - 1, kept * 99 / 100)] : 0.0);
  const double n = double(state.iterations());
  state.counters["shots/frame"] = benchmark::Counter(double(after.shotsFired - before.shotsFired) / n);
  state.counters["kills/frame"] = benchmark::Counter(double(after.kills - before.kills) / n);
  state.counters["crates/frame"] = benchmark::Counter(double(after.cratesBroken - before.cratesBroken) / n);
}
BENCHMARK(BM_ShootingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
