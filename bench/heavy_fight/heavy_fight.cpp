// The heavy-fight frame benchmark: 24 enemies chase a player walking a loop through a 300-box
// arena, with staggered sight tests and re-paths every 0.2 s and 30 projectiles in flight, all on
// the engine's scene objects, components, timed routines, scene colliders and navigation agents.
// Prints one JSON line of frame-time statistics and fails (exit 1) when the run is not the workload.
//
//   heavy_fight [--avoidance on|off]      AGENTS=N and PROJECTILES=N scale the workload.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "bench/support/alloc_counter.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/nav/nav_alloc.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/physics_alloc.h"
#include "engine/physics/scene_colliders.h"
#include "fight_layout.h"

namespace heavyfight {
namespace {

using engine::CapsuleCollider;
using engine::Component;
using engine::NavMeshAgent;
using engine::Object;
using engine::PhysicsHit;
using engine::PhysicsScene;
using engine::World;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 300;
constexpr int kMeasuredFrames = 3600;
constexpr int kThinkFrames = 12;     // 0.2 s
constexpr float kSightRange = 30;    // metres
constexpr float kEyeHeight = 1.6f;   // metres above the feet
constexpr float kBodyCentre = 0.9f;  // metres above the feet
constexpr float kProjectileSpeed = 60;
constexpr int kProjectileLifetime = 180;  // frames
constexpr int kEnemyLayer = 8, kPlayerLayer = 9;
// About 0.087. Comparing it with the dot product of two unit vectors tests for 85 degrees either
// side of forward without an arccosine.
const float kSightCone = std::cos(glm::radians(85.0f));

// ReadSettings writes its own fallbacks of 24 and 30 over these counts, so a new default has to be
// set in both places.
struct Settings {
  int agents = 24;
  int projectiles = 30;
  bool avoidance = true;
};

// What the run did, counted as it goes; the measured share is the difference of two snapshots.
struct Tally {
  // Run subtracts the warm-up share from the rays and paths, but judges pathFailures and
  // lateThinks over the whole run, warm-up included.
  std::uint64_t sightRays = 0, projectileRays = 0, paths = 0, pathFailures = 0, lateThinks = 0;
  // A current level, not a count of events: how many enemies are aware now. It only rises, because
  // awareness is never cleared.
  int aware = 0;
};

// The player's path and the think schedule both count from this number, so they must share its
// origin.
int Frame() {
  return static_cast<int>(engine::Time::frameCount()) - 1;  // the first Step is frame 0
}

// The height difference is dropped so the object stays upright. The direction needs a horizontal
// part, since normalising a zero vector gives NaN.
glm::quat Facing(glm::vec3 direction) {
  return glm::quatLookAtLH(glm::normalize(glm::vec3(direction.x, 0, direction.z)), glm::vec3(0, 1, 0));
}

// --- The player: teleported along the loop each frame -----------------------------------------------

class PlayerLoop : public Component {
 public:
  CapsuleCollider* body = nullptr;

 protected:
  void OnUpdate() override {
    transform().SetPosition(PlayerFeet(Frame()));
    body->SyncPose();  // the frame's sight lines and projectiles see where it is now
  }
};

// --- Enemies: a think every 0.2 s (sight test, re-path), walking by their navigation agent -----------

class Chaser : public Component {
 public:
  Tally* tally = nullptr;
  Object* player = nullptr;
  CapsuleCollider* body = nullptr;
  NavMeshAgent* agent = nullptr;
  int thinkFrame = 0;  // of each 12
  bool aware = false;

  glm::vec3 Eye() const { return transform().position() + glm::vec3(0, kEyeHeight, 0); }

 protected:
  void OnStart() override { StartRoutine("Think", Think()); }

 private:
  engine::Routine Think() {
    // Staggers the pack: an enemy with thinkFrame 5 thinks on frames 5, 17, 29 and so on.
    for (int i = 0; i < thinkFrame; ++i) co_await engine::NextFrame{};
    for (;;) {
      // Only counts the slip and doesn't correct it. Any count above zero makes Run fail, because
      // the path and ray figures assume one think per enemy every 12 frames.
      if (Frame() % kThinkFrames != thinkFrame) ++tally->lateThinks;
      LookForThePlayer();
      // Runs after the sight test, so an enemy that first sees the player also makes its first
      // path query in the same think.
      if (aware) Repath();
      // Multiplied in double, where twelve times the float frame length is exact. A wait rounded
      // up even slightly could end a frame late.
      co_await engine::WaitForSeconds(kThinkFrames * double{kFrame});
    }
  }

  // Every think tests sight, aware or not; cheap tests first, so only the last step casts a ray.
  void LookForThePlayer() {
    const glm::vec3 feet = transform().position();
    const glm::vec3 target = player->transform().position();
    if (glm::distance(feet, target) >= kSightRange) return;
    const glm::vec3 flat(target.x - feet.x, 0, target.z - feet.z);
    const float length = glm::length(flat);
    // The length test avoids dividing by zero when the player is straight above or below. The cone
    // test is then skipped and the ray is cast.
    if (length > 1e-6f && glm::dot(flat / length, transform().forward()) < kSightCone) return;
    ++tally->sightRays;
    PhysicsHit hit;
    // Enemies are in the mask, so another enemy standing in the line hides the player.
    const engine::LayerMaskBits mask =
        engine::Layers::Bit(0) | engine::Layers::Bit(kEnemyLayer) | engine::Layers::Bit(kPlayerLayer);
    // The chaser's own capsule is ignored because the line starts inside it: the eye is at 1.6 m
    // and the capsule reaches 1.8 m.
    const bool blocked =
        PhysicsScene::Of(world()).Linecast(Eye(), target + glm::vec3(0, kBodyCentre, 0), mask, hit, body);
    // The line ends inside the player's capsule, so a clear view is a hit on the player, not the
    // absence of a hit. Any other object hit first means the view is blocked.
    if (blocked && hit.object() == player && !aware) {
      aware = true;  // for good
      ++tally->aware;
    }
  }

  void Repath() {
    ++tally->paths;
    // The status is needed at once, so the query can't be left for a later frame. Anything but
    // Complete counts as a failure, and one failure fails the run.
    if (agent->SetDestinationNow(player->transform().position()) != engine::PathStatus::Complete)
      ++tally->pathFailures;
  }
};

// --- Projectiles: one ray a frame each, respawned at an enemy's eye on a hit or after 3 s -----------

struct ProjectileStream {
  // Shared by all projectiles, so the order in which they respawn decides which numbers each one
  // gets.
  Lcg random{kProjectileSeed};
};

// A moving point with no collider of its own: collisions are found by casting along the metre it
// covers each frame (60 m/s over 1/60 s).
class Projectile : public Component {
 public:
  Tally* tally = nullptr;
  ProjectileStream* stream = nullptr;
  const std::vector<Chaser*>* shooters = nullptr;
  Object* player = nullptr;

  // Takes three draws in a fixed order: shooter, x offset, z offset. The separate statements keep
  // that order, which the evaluation of arguments within one call would not guarantee. There must
  // be at least one shooter, which the lower limit on AGENTS ensures.
  void Respawn() {
    const Chaser& shooter = *(*shooters)[stream->random.Index(static_cast<std::uint32_t>(shooters->size()))];
    // Maps [0, 1) to [-1, 1), so shots scatter up to a metre around the player on each axis.
    const float ox = static_cast<float>((stream->random.Unit() - 0.5) * 2);
    const float oz = static_cast<float>((stream->random.Unit() - 0.5) * 2);
    const glm::vec3 eye = shooter.Eye();
    const glm::vec3 aim = player->transform().position() + glm::vec3(ox, kBodyCentre, oz);
    transform().SetPosition(eye);
    velocity_ = glm::normalize(aim - eye) * kProjectileSpeed;
    // The flight starts at the eye, inside the shooter's capsule, and would otherwise hit it on
    // the first ray.
    ignore_ = shooter.body;
    age_ = 0;
  }

 protected:
  void OnUpdate() override {
    const glm::vec3 from = transform().position();
    const glm::vec3 to = from + velocity_ * kFrame;
    // Counted before the cast, and a respawn casts nothing until the next update, so each
    // projectile adds exactly one ray a frame. Run checks for that.
    ++tally->projectileRays;
    PhysicsHit hit;
    // The age advances only when nothing was hit, and Respawn resets it either way. The 180th
    // clear frame still casts its ray, then respawns instead of moving.
    if (PhysicsScene::Of(world()).Linecast(from, to, engine::Layers::kEverything, hit, ignore_) ||
        ++age_ >= kProjectileLifetime) {
      Respawn();
      return;
    }
    // The next ray starts where this one ended, so no part of the path goes untested.
    transform().SetPosition(to);
  }

 private:
  glm::vec3 velocity_{0.f};
  const CapsuleCollider* ignore_ = nullptr;
  int age_ = 0;
};

// --- The scene ---------------------------------------------------------------------------------------

struct Fight {
  Tally tally;
  ProjectileStream stream;
  Object* player = nullptr;
  std::vector<Chaser*> enemies;
  std::vector<Projectile*> projectiles;
};

// Turns corner coordinates into a centre and a size. The floor, 1 m thick with its bottom at -1,
// is centred at -0.5 so that its top is at 0.
void AddBox(World& world, const Box& box, double bottom, std::string_view name) {
  Object& o = world.CreateObject(name);
  o.transform().SetPosition({static_cast<float>((box.x0 + box.x1) / 2),
                             static_cast<float>(bottom + box.height / 2),
                             static_cast<float>((box.z0 + box.z1) / 2)});
  auto& collider = o.AddComponent<engine::BoxCollider>();
  collider.size = {static_cast<float>(box.x1 - box.x0), static_cast<float>(box.height),
                   static_cast<float>(box.z1 - box.z0)};
  collider.isStatic = true;
}

// Passes the same boxes as AddBox, but as minimum and maximum corners. The two must stay in step,
// or agents would walk on a mesh that doesn't match the colliders.
engine::NavGeometry Walkable(const Layout& layout) {
  engine::NavGeometry geometry;
  const auto add = [&](const Box& b, double bottom) {
    geometry.AddBox(
        {static_cast<float>(b.x0), static_cast<float>(bottom), static_cast<float>(b.z0)},
        {static_cast<float>(b.x1), static_cast<float>(bottom + b.height), static_cast<float>(b.z1)});
  };
  add(layout.floor, -layout.floor.height);
  for (const Box& b : layout.walls) add(b, 0);
  for (const Box& b : layout.obstacles) add(b, 0);
  return geometry;
}

// The key for the cached navigation mesh: a different set of obstacles gives a different key. Only
// the obstacles are mixed in; the floor and walls are fixed values in GenerateLayout.
std::uint64_t LayoutHash(const Layout& layout) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the boxes' millimetres
  const auto mix = [&](double v) {
    // Rounding to whole millimetres keeps tiny floating-point differences from changing the key.
    // Negative coordinates wrap when made unsigned, which is well defined.
    hash ^= static_cast<std::uint64_t>(std::llround(v * 1000));
    hash *= 1099511628211ull;
  };
  for (const Box& b : layout.obstacles)
    for (double v : {b.x0, b.z0, b.x1, b.z1, b.height}) mix(v);
  return hash;
}

// Checks the layout before creating any object, then builds in dependency order: colliders,
// navigation mesh, player, enemies, projectiles. A false return has already been logged and can
// leave the world half built, so the caller must not step it.
bool Build(World& world, const Settings& settings, Fight& fight) {
  const Layout layout = GenerateLayout();
  if (static_cast<int>(layout.obstacles.size()) != kObstacles) {
    engine::Log::Errorf("heavy_fight: the layout generator accepted {} boxes in {} tries, not {}; not run",
                        layout.obstacles.size(), layout.tries, kObstacles);
    return false;
  }
  const std::vector<Spawn> spawns = EnemySpawns(settings.agents);
  // Compares against 24 enemies whatever AGENTS says, so a scaled run still verifies its arena
  // against the same file.
  if (const auto difference = CompareWithFile(OSSUARY_ARENA_FILE, layout, EnemySpawns(24))) {
    engine::Log::Errorf("heavy_fight: the generated arena differs from the arena file ({}); not run",
                        *difference);
    return false;
  }
  engine::Layers::Define(kEnemyLayer, "Enemy");
  engine::Layers::Define(kPlayerLayer, "Player");

  AddBox(world, layout.floor, -layout.floor.height, "Floor");
  for (const Box& b : layout.walls) AddBox(world, b, 0, "Wall");
  for (const Box& b : layout.obstacles) AddBox(world, b, 0, "Box");
  const auto cache = std::filesystem::temp_directory_path() / "ossuary-heavy-fight.navmesh";
  engine::NavScene& nav = engine::NavScene::Of(world);
  // Has to come before the enemies, whose agents are checked against the mesh as they are created.
  // The hash tells a stored mesh for this layout from one for another.
  if (nav.LoadOrBuild(cache, LayoutHash(layout), Walkable(layout)) == engine::NavMeshSource::None) {
    engine::Log::Errorf("heavy_fight: the navigation mesh could not be built; not run");
    return false;
  }
  nav.crowd()->SetAvoidanceEnabled(settings.avoidance);

  Object& player = world.CreateObject("Player");
  player.SetLayer(kPlayerLayer);
  // Placed now rather than on the first update, because the projectiles aim at the player before
  // the first step.
  player.transform().SetPosition(PlayerFeet(0));
  auto& playerBody = player.AddComponent<CapsuleCollider>();
  playerBody.radius = 0.4f;
  playerBody.height = 1.8f;
  playerBody.center = {0, kBodyCentre, 0};
  player.AddComponent<PlayerLoop>().body = &playerBody;
  fight.player = &player;

  const int count = static_cast<int>(spawns.size());
  for (int i = 0; i < count; ++i) {
    Object& enemy = world.CreateObject("Enemy");
    enemy.SetLayer(kEnemyLayer);
    // Set before the agent is added, so the agent starts from its spawn point and the isOnNavMesh
    // test below applies to that place.
    enemy.transform().SetPositionAndRotation(spawns[static_cast<std::size_t>(i)].feet,
                                             Facing(spawns[static_cast<std::size_t>(i)].facing));
    auto& body = enemy.AddComponent<CapsuleCollider>();
    body.radius = 0.4f;
    body.height = 1.8f;
    body.center = {0, kBodyCentre, 0};
    auto& agent = enemy.AddComponent<NavMeshAgent>();
    agent.speed = 3;
    agent.acceleration = 20;
    agent.stoppingDistance = 1.2f;
    agent.angularSpeed = 720;
    agent.radius = 0.4f;
    agent.height = 1.8f;
    if (!agent.isOnNavMesh()) {
      engine::Log::Errorf("heavy_fight: enemy {} at its spawn is not on the navigation mesh; not run", i);
      return false;
    }
    auto& chaser = enemy.AddComponent<Chaser>();
    chaser.tally = &fight.tally;
    chaser.player = &player;
    chaser.body = &body;
    chaser.agent = &agent;
    // Spreads the thinks evenly over the 12 frames and stays below 12 because i < count. With 24
    // enemies, two think on each frame; with 5, the frames are 0, 2, 4, 7 and 9.
    chaser.thinkFrame = i * kThinkFrames / count;
    fight.enemies.push_back(&chaser);
  }

  for (int i = 0; i < settings.projectiles; ++i) {
    Object& o = world.CreateObject("Projectile");
    auto& projectile = o.AddComponent<Projectile>();
    projectile.tally = &fight.tally;
    projectile.stream = &fight.stream;
    // Points at the live vector, not a copy, so each respawn chooses among all the enemies.
    projectile.shooters = &fight.enemies;
    projectile.player = &player;
    fight.projectiles.push_back(&projectile);
  }
  for (Projectile* p : fight.projectiles) p->Respawn();  // in order, before frame 0
  return true;
}

// --- Running and reporting ---------------------------------------------------------------------------

struct Allocations {
  std::uint64_t all = benchsupport::Allocations();
  std::uint64_t operatorNew = benchsupport::OperatorNewAllocations();
  std::uint64_t bullet = engine::physics::AllocationCount();
  std::uint64_t detour = engine::nav::AllocationCount();
};

// An unset or empty variable gives the fallback. Text after the number, as in 24x, is refused, and
// a number too big for long is clamped by strtol and then fails the range test.
bool ReadCount(const char* name, int fallback, int low, int high, int& out) {
  out = fallback;
  const char* text = std::getenv(name);
  if (!text || !*text) return true;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end || value < low || value > high) {
    engine::Log::Errorf("heavy_fight: {}={} is not a whole number in [{}, {}]; not run", name, text, low,
                        high);
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool ReadSettings(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // As the last argument, --avoidance has no value to read and falls through to the usage error.
    if (arg == "--avoidance" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      if (value != "on" && value != "off") {
        engine::Log::Errorf("heavy_fight: --avoidance takes on or off, not {}; not run", argv[i]);
        return false;
      }
      settings.avoidance = value == "on";
    } else {
      engine::Log::Errorf("heavy_fight: unknown argument {} (usage: heavy_fight [--avoidance on|off])",
                          argv[i]);
      return false;
    }
  }
  // The upper limit is the number of places on the rings, so EnemySpawns can't return an empty
  // list for an accepted count.
  return ReadCount("AGENTS", 24, 1, MaxEnemies(), settings.agents) &&
         ReadCount("PROJECTILES", 30, 0, 10000, settings.projectiles);
}

// Needs at least one value, already sorted in ascending order. For p99 of 3600 frames the rank is
// 3564, read from index 3563.
double Percentile(const std::vector<double>& sorted, int rank) {  // nearest rank, 1-based
  return sorted[static_cast<std::size_t>(std::clamp(rank, 1, static_cast<int>(sorted.size())) - 1)];
}

int Run(const Settings& settings) {
  World world;
  Fight fight;
  if (!Build(world, settings, fight)) return 1;

  using Clock = std::chrono::steady_clock;
  // Sized before the loop, so storing a frame time allocates nothing and doesn't disturb the
  // allocation count.
  std::vector<double> frameMicros(kMeasuredFrames);
  std::uint64_t awareSum = 0;
  Tally atStart;
  Allocations allocationsAtStart;
  Clock::time_point frameStart = Clock::now();
  for (int frame = 0; frame < kWarmUpFrames + kMeasuredFrames; ++frame) {
    // Taken before the first measured step, so that step counts in full. The clock is read again
    // last, which keeps the cost of the snapshots out of its time.
    if (frame == kWarmUpFrames) {
      atStart = fight.tally;
      allocationsAtStart = Allocations{};
      frameStart = Clock::now();
    }
    world.Step(kFrame);
    const Clock::time_point next = Clock::now();
    if (frame >= kWarmUpFrames) {
      frameMicros[static_cast<std::size_t>(frame - kWarmUpFrames)] =
          std::chrono::duration<double, std::micro>(next - frameStart).count();
      awareSum += static_cast<std::uint64_t>(fight.tally.aware);
    }
    // One clock reading ends a frame and starts the next, so the measured times leave no gaps. The
    // small bookkeeping after a step is charged to the following frame.
    frameStart = next;
  }
  // Must stay directly after the loop: the sorting copy and the JSON report below allocate memory
  // too.
  const Allocations allocationsAtEnd;

  std::vector<double> sorted = frameMicros;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double t : sorted) total += t;
  const double frames = kMeasuredFrames;
  const double sightRays = static_cast<double>(fight.tally.sightRays - atStart.sightRays) / frames;
  const double projectileRays =
      static_cast<double>(fight.tally.projectileRays - atStart.projectileRays) / frames;
  const double rays = sightRays + projectileRays;
  const double paths = static_cast<double>(fight.tally.paths - atStart.paths) / frames;
  const double aware = static_cast<double>(awareSum) / frames;
  const auto perFrame = [&](std::uint64_t end, std::uint64_t start) {
    return static_cast<double>(end - start) / frames;
  };

  nlohmann::json report;
  report["frames"] = kMeasuredFrames;
  // The frame count is even, so the median is the mean of the two middle values, at indexes 1799
  // and 1800.
  report["median_us"] = (sorted[kMeasuredFrames / 2 - 1] + sorted[kMeasuredFrames / 2]) / 2;
  report["p99_us"] = Percentile(sorted, static_cast<int>(std::ceil(0.99 * kMeasuredFrames)));
  report["mean_us"] = total / frames;
  report["max_us"] = sorted.back();
  report["rays_per_frame_mean"] = rays;
  report["sight_rays_per_frame_mean"] = sightRays;
  report["paths_per_frame_mean"] = paths;
  report["agents"] = settings.agents;
  report["projectiles"] = settings.projectiles;
  report["aware_mean"] = aware;
  report["path_failures"] = fight.tally.pathFailures;
  report["allocations_per_frame"] = perFrame(allocationsAtEnd.all, allocationsAtStart.all);
  report["allocations_by_source"] = {
      {"operator_new", perFrame(allocationsAtEnd.operatorNew, allocationsAtStart.operatorNew)},
      {"bullet", perFrame(allocationsAtEnd.bullet, allocationsAtStart.bullet)},
      {"detour", perFrame(allocationsAtEnd.detour, allocationsAtStart.detour)}};
  report["avoidance"] = settings.avoidance;
  // Printed before the checks, so a failed run still shows its figures and only the exit code and
  // the log tell it apart.
  std::printf("%s\n", report.dump().c_str());

  // The run must have been the workload, or its figures mean nothing.
  std::vector<std::string> faults;
  // For 24 agents this is 2. The 3600 measured frames are a multiple of 12, so each enemy thinks
  // exactly 300 times in them and the rate has no remainder.
  const double thinksPerFrame = static_cast<double>(settings.agents) / kThinkFrames;
  // A single ring sees the player from the first think; on inner rings the outer ones can stand in
  // the way, so larger packs become aware over time and only the aware re-path.
  const bool singleRing = settings.agents <= EnemiesOnRing(0);
  // Exact comparison works because the sum is a whole number: 24 * 3600 / 3600 is 24. An enemy
  // that becomes aware only after measuring has begun pulls the mean below that and fails the run.
  if (singleRing && aware != settings.agents)
    faults.push_back(fmt::format("{:.3f} enemies aware on average, expected all {}", aware, settings.agents));
  if (singleRing ? std::abs(paths - thinksPerFrame) > 1e-9 : paths > thinksPerFrame)
    faults.push_back(
        fmt::format("{:.3f} path queries a frame, expected {}{:.3f} (one per aware enemy per think)", paths,
                    singleRing ? "" : "at most ", thinksPerFrame));
  if (fight.tally.pathFailures > 0)
    faults.push_back(fmt::format("{} path queries found no complete path", fight.tally.pathFailures));
  if (fight.tally.lateThinks > 0)
    faults.push_back(fmt::format("{} thinks came off their 12-frame schedule", fight.tally.lateThinks));
  // Every projectile casts one ray a frame, and a think at most one sight ray. How many thinks get
  // past the range and cone tests depends on how far the pack trails the player, which depends on
  // how the enemies move: the reference's sliding capsules counted 31.3 rays in all; the crowd
  // here counts about 31 with local avoidance (the pack slows in the corridor) and 32 without.
  if (projectileRays != settings.projectiles)
    faults.push_back(
        fmt::format("{:.3f} projectile rays a frame, expected {}", projectileRays, settings.projectiles));
  // At least one sight ray is required, since without any the sight tests would have added no
  // casting work to the measurement.
  if (!(sightRays > 0) || sightRays > thinksPerFrame)
    faults.push_back(
        fmt::format("{:.3f} sight rays a frame is outside (0, {:.3f}]", sightRays, thinksPerFrame));
  // Applies only to the default workload. With 30 projectile rays and at most 2 sight rays already
  // enforced, it comes down to requiring at least 0.3 sight rays a frame.
  if (settings.agents == 24 && settings.projectiles == 30 && std::abs(rays - 31.3) > 1.0)
    faults.push_back(fmt::format("{:.3f} rays a frame, expected about 31.3", rays));
  for (const std::string& fault : faults)
    engine::Log::Errorf("heavy_fight: FAILED, the run was not the workload: {}", fault);
  return faults.empty() ? 0 : 1;
}

}  // namespace
}  // namespace heavyfight

// Exits with 2 for bad arguments or environment values, 1 when the scene can't be built or the run
// fails its checks, and 0 otherwise.
int main(int argc, char** argv) {
  heavyfight::Settings settings;
  if (!heavyfight::ReadSettings(argc, argv, settings)) return 2;
  return heavyfight::Run(settings);
}
