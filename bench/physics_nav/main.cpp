// Collision and navigation costs of the heavy-fight arena (floor, walls, 300 boxes, 24 enemies):
// navigation mesh cold build against cached load, ray casts, path queries, kinematic moves and one
// crowd update of 24 chasing agents. Every benchmark reports the allocations of its timed loop.
#include "bench/support/alloc_counter.h"
#include "engine/nav/crowd.h"
#include "engine/nav/nav_alloc.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/physics_alloc.h"
#include "engine/physics/physics_world.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using engine::AgentDef;
using engine::AgentId;
using engine::ColliderDef;
using engine::ColliderShape;
using engine::Crowd;
using engine::NavGeometry;
using engine::NavMesh;
using engine::NavQuery;
using engine::PhysicsWorld;

// Seconds in one 60 Hz frame. The speeds below are multiplied by it, so 60 m/s becomes a 1 m step
// and 3 m/s a 0.05 m step.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEnemyLayer = 1;
constexpr int kPlayerLayer = 2;
constexpr std::uint32_t kSightMask =
    engine::LayerBit(0) | engine::LayerBit(kEnemyLayer) | engine::LayerBit(kPlayerLayer);

// An axis-aligned footprint in x and z, in metres, with a height above y = 0. The floor is the
// exception: its slab runs from y = -1 to 0 wherever it is used, and those places write the depth
// out themselves, so its height is not read.
struct Box {
  float x0, z0, x1, z1, height;
};

struct Arena {
  Box floor{};
  std::vector<Box> solids;  // walls and obstacles, standing on y = 0
  std::vector<glm::vec3> spawns;
};

// Parsed once, on the first call, and shared by every benchmark afterwards. The benchmarks make
// that first call during setup, before their AllocationMeter exists, so reading the file stays out
// of the figures. An unreadable file makes the parse throw. The keys must all be present, because
// operator[] on a const json neither inserts nor checks.
const Arena& HeavyFightArena() {
  static const Arena arena = [] {
    Arena loaded;
    std::ifstream file(OSSUARY_ARENA_FILE);
    const nlohmann::json json = nlohmann::json::parse(file);
    const auto& floor = json["floor"];
    loaded.floor = {floor[0].get<float>(), floor[1].get<float>(), floor[2].get<float>(),
                    floor[3].get<float>(), 1};
    const auto read = [](const nlohmann::json& box) {
      return Box{box[0].get<float>(), box[1].get<float>(), box[2].get<float>(), box[3].get<float>(),
                 box[4].get<float>()};
    };
    for (const auto& wall : json["walls"]) loaded.solids.push_back(read(wall));
    for (const auto& box : json["obstacles"]) loaded.solids.push_back(read(box));
    // Each entry also carries a facing, but only x and z are read. Spawns are feet positions on y
    // = 0, and users add their own height for eyes or capsule centres.
    for (const auto& enemy : json["enemies_x_z_facex_facez"]) {
      loaded.spawns.push_back({enemy[0].get<float>(), 0, enemy[1].get<float>()});
    }
    return loaded;
  }();
  return arena;
}

NavGeometry ArenaGeometry() {
  const Arena& arena = HeavyFightArena();
  NavGeometry geometry;
  // The top of the slab lies at y = 0, level with the feet of the solids, the spawns and the
  // player.
  geometry.AddBox({arena.floor.x0, -1, arena.floor.z0}, {arena.floor.x1, 0, arena.floor.z1});
  for (const Box& box : arena.solids) geometry.AddBox({box.x0, 0, box.z0}, {box.x1, box.height, box.z1});
  return geometry;
}

// The player walks the loop (-26,-26) -> (26,-26) -> (26,26) -> (-26,26) at 4 m/s.
glm::vec3 PlayerFeet(int frame) {
  constexpr std::array<glm::vec2, 4> corners{{{-26, -26}, {26, -26}, {26, 26}, {-26, 26}}};
  // Each side is 52 m, so the whole loop is 4 * 52 = 208 m. fmod keeps the distance below 208,
  // which keeps leg within 0..3 for any frame from 0 up. Frame 1000 has travelled 66.67 m: leg 1,
  // 0.28 of the way along, which gives x = 26, z = -11.33.
  const float travelled = std::fmod(4.0f * static_cast<float>(frame) / 60.0f, 208.0f);
  const int leg = static_cast<int>(travelled / 52.0f);
  const glm::vec2 point = glm::mix(corners[leg], corners[(leg + 1) % 4], (travelled - 52.0f * leg) / 52.0f);
  return {point.x, 0, point.y};
}

// The initialisers take the three counts at construction, so where the meter is declared decides
// what is measured: after all setup and warm-up, directly before the timed loop.
struct AllocationMeter {
  std::uint64_t heap = benchsupport::Allocations();
  std::uint64_t physics = engine::physics::AllocationCount();
  std::uint64_t nav = engine::nav::AllocationCount();

  void Report(benchmark::State& state) const {
    // kAvgIterations makes the library divide the difference by the iteration count, so the
    // counters read as allocations per iteration.
    const auto per = [&](std::uint64_t now, std::uint64_t then) {
      return benchmark::Counter(static_cast<double>(now - then), benchmark::Counter::kAvgIterations);
    };
    // Read before any counter is stored, so that the counter map's own nodes are not part of the
    // heap figure.
    state.counters["heap_allocs"] = per(benchsupport::Allocations(), heap);
    state.counters["bullet_allocs"] = per(engine::physics::AllocationCount(), physics);
    state.counters["detour_allocs"] = per(engine::nav::AllocationCount(), nav);
  }
};

// [SECTION] Navigation mesh: cold build and cached load

void NavMeshColdBuild(benchmark::State& state) {
  const NavGeometry geometry = ArenaGeometry();
  engine::NavMeshBuildDef def;
  def.buildThreads = static_cast<int>(state.range(0));
  int polygons = 0;
  const AllocationMeter meter;
  for (auto _ : state) {
    // A fresh mesh per iteration, so its destruction is timed along with the build. The geometry
    // is made once, outside the loop.
    NavMesh mesh;
    mesh.Build(geometry, def);
    polygons = mesh.PolygonCount();
  }
  meter.Report(state);
  state.counters["polygons"] = polygons;
}
BENCHMARK(NavMeshColdBuild)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void NavMeshCachedLoad(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "ossuary-bench-heavy-fight.navmesh";
  {
    // The inner scope destroys the built mesh before the meter starts, leaving only the saved file
    // for the loop to work from.
    NavMesh mesh;
    mesh.Build(ArenaGeometry());
    mesh.Save(path, 1);
  }
  int polygons = 0;
  const AllocationMeter meter;
  for (auto _ : state) {
    NavMesh mesh;
    mesh.Load(path, 1);
    polygons = mesh.PolygonCount();
  }
  meter.Report(state);
  state.counters["polygons"] = polygons;
  // The size has to be taken before the file is removed on the next line.
  state.counters["file_kib"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
  std::filesystem::remove(path);
}
BENCHMARK(NavMeshCachedLoad)->Unit(benchmark::kMillisecond);

// [SECTION] Collision queries against the arena

struct PhysicsScene {
  PhysicsWorld world;
  // In the same order as Arena::spawns, so one index serves both the spawn and its collider.
  std::vector<engine::ColliderId> enemies;
  engine::ColliderId player;

  PhysicsScene() {
    const Arena& arena = HeavyFightArena();
    const Box& floor = arena.floor;
    // Box shapes take half extents around their centre: 0.5 at y = -0.5 spans -1 to 0, the same
    // slab as in ArenaGeometry.
    world.AddCollider(
        {.shape = ColliderShape::Box({(floor.x1 - floor.x0) / 2, 0.5f, (floor.z1 - floor.z0) / 2}),
         .position = {(floor.x0 + floor.x1) / 2, -0.5f, (floor.z0 + floor.z1) / 2},
         .isStatic = true});
    for (const Box& box : arena.solids) {
      world.AddCollider(
          {.shape = ColliderShape::Box({(box.x1 - box.x0) / 2, box.height / 2, (box.z1 - box.z0) / 2}),
           .position = {(box.x0 + box.x1) / 2, box.height / 2, (box.z0 + box.z1) / 2},
           .isStatic = true});
    }
    for (const glm::vec3& spawn : arena.spawns) {
      // Spawns are at foot level, so the centre is raised by 0.9, half of the 1.8 m height.
      enemies.push_back(world.AddCollider({.shape = ColliderShape::Capsule(0.4f, 1.8f),
                                           .position = spawn + glm::vec3(0, 0.9f, 0),
                                           .layer = kEnemyLayer}));
    }
    player = world.AddCollider({.shape = ColliderShape::Capsule(0.4f, 1.8f),
                                .position = PlayerFeet(0) + glm::vec3(0, 0.9f, 0),
                                .layer = kPlayerLayer});
  }
};

// One iteration is one ray: alternately an enemy's sight line to the player and a projectile's
// one-frame segment (1 m at 60 m/s), the two kinds of ray in the workload.
void Raycasts(benchmark::State& state) {
  PhysicsScene scene;
  const Arena& arena = HeavyFightArena();
  engine::RaycastHit hit;
  std::uint64_t hits = 0;
  std::size_t ray = 0;
  const AllocationMeter meter;
  for (auto _ : state) {
    // Enemies take turns. With 24 of them, an even count, the even-numbered ones always cast sight
    // lines and the odd-numbered ones projectile segments.
    const std::size_t enemy = ray % arena.spawns.size();
    const glm::vec3 eye = arena.spawns[enemy] + glm::vec3(0, 1.6f, 0);
    const glm::vec3 target = PlayerFeet(static_cast<int>(ray)) + glm::vec3(0, 0.9f, 0);
    bool found = false;
    if (ray % 2 == 0) {
      // The eye, at 1.6 m, lies inside the enemy's own 1.8 m capsule, which is why that collider's
      // id goes with the query.
      found = scene.world.Linecast(eye, target, kSightMask, hit, scene.enemies[enemy]);
    } else {
      const glm::vec3 step = glm::normalize(target - eye) * (60.0f * kFrame);
      // Spreads the segments along the line of fire. Only odd rays get here, so they start 1, 3, 5
      // and so on up to 39 m from the eye: ray 25 belongs to enemy 1 and covers 25 to 26 m.
      const glm::vec3 from = eye + step * static_cast<float>(ray % 40);
      found = scene.world.Linecast(from, from + step, kSightMask, hit, scene.enemies[enemy]);
    }
    hits += found ? 1 : 0;
    ++ray;
  }
  meter.Report(state);
  state.SetItemsProcessed(state.iterations());
  // The lower bound of 1 avoids dividing by zero if no ray was cast.
  state.counters["hit_share"] =
      static_cast<double>(hits) / static_cast<double>(std::max<std::uint64_t>(ray, 1));
}
BENCHMARK(Raycasts);

// One iteration is one enemy's kinematic move of one frame at 3 m/s with up to 4 slides.
void KinematicMoves(benchmark::State& state) {
  PhysicsScene scene;
  std::vector<glm::vec3> centres;
  for (const auto id : scene.enemies) centres.push_back(scene.world.Position(id));
  std::size_t move = 0;
  const AllocationMeter meter;
  for (auto _ : state) {
    const std::size_t enemy = move % centres.size();
    const glm::vec3 toward = PlayerFeet(static_cast<int>(move)) + glm::vec3(0, 0.9f, 0) - centres[enemy];
    // Height is dropped before normalising, so the step is horizontal and exactly 0.05 m long.
    const glm::vec3 step = glm::normalize(glm::vec3(toward.x, 0, toward.z)) * (3.0f * kFrame);
    // The returned centre is the start of this enemy's next move, and SetPose below puts the
    // collider there too, so that the other enemies meet it at its new place. The player's layer
    // is not in the mask.
    centres[enemy] = scene.world.MoveCapsule(scene.enemies[enemy], centres[enemy], step,
                                             engine::LayerBit(0) | engine::LayerBit(kEnemyLayer));
    scene.world.SetPose(scene.enemies[enemy], centres[enemy], glm::quat(1, 0, 0, 0));
    ++move;
  }
  meter.Report(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(KinematicMoves);

// [SECTION] Navigation queries and agents

const NavMesh& ArenaMesh() {
  // Built on first use and then shared, read-only, by the path and crowd benchmarks. Being static,
  // it outlives the queries and crowds made from it.
  static const NavMesh mesh = [] {
    NavMesh built;
    built.Build(ArenaGeometry());
    return built;
  }();
  return mesh;
}

// One iteration is one path query from an enemy spawn to the player's place on the loop.
void PathQueries(benchmark::State& state) {
  const NavQuery query(ArenaMesh());
  const Arena& arena = HeavyFightArena();
  std::array<glm::vec3, 64> corners;
  int frame = 0;
  const AllocationMeter meter;
  for (auto _ : state) {
    // Each query moves the player on by 97 frames, about 6.5 m, so the goals cover the loop in
    // some 32 queries while the starts cycle through the spawns.
    const auto path = query.FindPath(arena.spawns[static_cast<std::size_t>(frame) % arena.spawns.size()],
                                     PlayerFeet(frame * 97), corners);
    benchmark::DoNotOptimize(path);
    ++frame;
  }
  meter.Report(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PathQueries)->Unit(benchmark::kMicrosecond);

// One iteration is one crowd update of 24 agents chasing the player, with the workload's two
// re-paths a frame (each enemy re-paths every 12 frames, staggered).
void CrowdUpdate24(benchmark::State& state) {
  const Arena& arena = HeavyFightArena();
  Crowd crowd(ArenaMesh());
  crowd.SetAvoidanceEnabled(state.range(0) != 0);
  std::vector<AgentId> agents;
  AgentDef def;
  def.speed = 3.0f;
  def.stoppingDistance = 1.2f;
  for (const glm::vec3& spawn : arena.spawns) agents.push_back(crowd.AddAgent(spawn, def));
  const int count = static_cast<int>(agents.size());
  int frame = 0;
  const auto step = [&] {
    for (int i = 0; i < count; ++i) {
      // Spreads the agents over 12 slots. With 24 agents, i * 12 / 24 is i / 2: agents 0 and 1
      // re-path on frame 0, 2 and 3 on frame 1, 22 and 23 on frame 11.
      if (frame % 12 == i * 12 / count)
        crowd.SetDestination(agents[static_cast<std::size_t>(i)], PlayerFeet(frame));
    }
    crowd.Update(kFrame);
    ++frame;
  };
  // Five seconds of simulated time. Every agent gets its first destination within the first 12
  // frames and has re-pathed 25 times before the meter starts.
  for (int warm = 0; warm < 300; ++warm) step();
  const AllocationMeter meter;
  for (auto _ : state) step();
  meter.Report(state);
  state.counters["agents"] = count;
}
BENCHMARK(CrowdUpdate24)->ArgName("avoidance")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
