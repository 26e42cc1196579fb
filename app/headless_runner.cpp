#include "app/headless_runner.h"

#include "app/session.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "engine/platform/application.h"
#include "engine/ui/ui_driver.h"
#include "game/layout/arena_file.h"
#include "game/layout/xm_cover_control.h"
#include "game/layout/xm_crate_control.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/game_resources.h"

namespace app {
namespace {

// Counts the spawned copies of a template that are switched on in the scene.
int CountActive(std::string_view name, std::vector<engine::Object*>& scratch) {
  scratch.clear();
  engine::World::Current().Roots(scratch);
  int n = 0;
  std::vector<engine::Object*> stack(scratch.begin(), scratch.end());
  while (!stack.empty()) {
    engine::Object* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    if (o->name() == name) ++n;
    for (engine::Transform* child : o->transform().children()) stack.push_back(&child->object());
  }
  return n;
}

// Whether every enemy stands under a distinct cover point, as the spawner places them.
bool EnemiesOnDistinctCoverPoints() {
  std::vector<engine::Object*> enemies;
  engine::FindObjectsWithTag("Enemy", enemies);
  std::set<const engine::Object*> points;
  for (engine::Object* e : enemies) {
    engine::Transform* parent = e->transform().parent();
    if (!parent || !parent->object().CompareTag("Cover")) return false;
    if (!points.insert(&parent->object()).second) return false;
  }
  return true;
}

// Spawn point → cover point pairs without a complete walkable path between them.
int CountUnreachableCoverPairs(const std::vector<engine::Object*>& spawns, game::XM_GameUI* ui) {
  if (!ui || !ui->CoverControl) return 0;
  int unreachable = 0;
  for (engine::Object* spawn : spawns)
    for (auto& node : ui->CoverControl->myCoverNodes) {
      glm::vec3 ground = node->transform().position() - glm::vec3(0.f, game::kCoverPointHeight, 0.f);
      if (!engine::Navigation::PathExists(spawn->transform().position(), ground)) ++unreachable;
    }
  return unreachable;
}

// The visible panels and texts, one line each, as a person would see them.
nlohmann::json VisibleInterface() {
  nlohmann::json lines = nlohmann::json::array();
  engine::ui::UiDriver driver(engine::World::Current());
  std::string dump = driver.Dump();
  std::size_t start = 0;
  while (start < dump.size()) {
    std::size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    if (end > start) lines.push_back(dump.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

nlohmann::json ArenaReport(const std::string& arena, long frames, double simSeconds, double wallSeconds) {
  using game::XM_GameUI;
  nlohmann::json report;
  report["arena"] = arena;
  XM_GameUI* ui = XM_GameUI::Instance.get();
  report["level"] = ui ? ui->currentLevelCount : 0;
  report["skeletonsLeft"] = ui ? ui->currentLevelEnemyCount : 0;
  report["spidersLeft"] = ui ? ui->currentLevelSpiderCount : 0;
  std::vector<engine::Object*> scratch;
  namespace names = game::TemplateNames;
  report["spawned"] = {
      {"skeletons", CountActive(names::Skeleton, scratch) + CountActive(names::MagicSkeleton, scratch)},
      {"spiders", CountActive(names::Spider, scratch)},
      {"emptyCrates", CountActive(names::CrateNull, scratch)},
      {"ammoCrates", CountActive(names::CrateGetBullet, scratch)},
  };
  report["enemiesOnDistinctCoverPoints"] = EnemiesOnDistinctCoverPoints();
  report["coverPoints"] = ui && ui->CoverControl ? ui->CoverControl->GetCoverNodesLength() : 0;
  report["cratePoints"] = ui && ui->CrateControl ? ui->CrateControl->GetCrateNodesLength() : 0;
  std::vector<engine::Object*> spawns;
  engine::FindObjectsWithTag("PlayerBornPos", spawns);
  report["playerSpawnPoints"] = spawns.size();
  engine::NavScene* nav = engine::NavScene::Find(engine::World::Current());
  report["navPolygons"] = nav && nav->HasMesh() ? nav->mesh().PolygonCount() : 0;
  int unreachable = CountUnreachableCoverPairs(spawns, ui);
  report["unreachableCoverPairs"] = unreachable;
  report["allCoverReachable"] = nav && nav->HasMesh() && unreachable == 0;
  report["ui"] = VisibleInterface();
  engine::AudioSystem* audio = engine::AudioSystem::Find(engine::World::Current());
  report["soundsPlaying"] = audio ? audio->playingSourceCount() : 0;
  report["frames"] = frames;
  report["simSeconds"] = simSeconds;
  report["wallSeconds"] = wallSeconds;
  return report;
}

int RunHeadless(const RunOptions& options) {
  LogRedirect log(options.logFile);
  if (!log.ok()) return 2;
  Session session(options);
  engine::World& world = session.world();
  engine::Log::Infof("headless session: arena {}, seed {}, {} s of game time at 1/60 s steps, data in {}",
                     options.arena, options.seed, options.seconds,
                     engine::Application::PersistentDataPath().string());
  if (!session.LoadArena()) return 2;

  const auto frames = long(std::llround(options.seconds / double(kHeadlessStep)));
  auto start = std::chrono::steady_clock::now();
  for (long f = 0; f < frames; ++f) world.Step(kHeadlessStep);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  nlohmann::json report = ArenaReport(options.arena, frames, engine::Time::realtimeSinceStartup(), wall);
  engine::Log::Infof("headless session done: {} frames in {:.3f} s", frames, wall);
  if (options.reportFile.empty()) {
    std::cout << report.dump(2) << std::endl;
    return 0;
  }
  std::ofstream out(options.reportFile, std::ios::trunc);
  if (!out) {
    std::fprintf(stderr, "ossuary: cannot write the report file '%s'\n", options.reportFile.c_str());
    return 1;
  }
  out << report.dump(2) << '\n';
  return 0;
}

}  // namespace app
