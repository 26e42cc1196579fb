/*
 * Gathers the state of an arena world into one JSON object. ArenaReport reads the level
 * controller, navigation scene, audio system, combat tally and screen history, and the helpers
 * above it walk the object tree or run path queries for figures that no component stores. Nearly
 * every source may be absent, so each is tested and replaced by a zero, false or null value. The
 * caller's run figures are copied in at the end.
 */
#include "game/report/arena_report.h"

#include <glm/vec3.hpp>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/nav_scene.h"
#include "engine/ui/ui_driver.h"
#include "framework/player_damage_handler.h"
#include "game/enemies/enemy_states.h"
#include "game/layout/arena_layout.h"
#include "game/layout/xm_cover_control.h"
#include "game/layout/xm_crate_control.h"
#include "game/level/player_born_pos.h"
#include "game/level/screen_history.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/game_resources.h"
#include "game/state/combat_tally.h"

namespace game {
namespace {

using engine::Object;
using engine::World;

// The switched-on objects of the world named `name` (pooled copies carry their template's name).
int CountActive(const World& world, std::string_view name) {
  // Walks the tree with an explicit stack instead of recursion, so deep hierarchies cost heap
  // rather than call stack.
  std::vector<Object*> stack;
  world.Roots(stack);
  int count = 0;
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // Nothing below an inactive object can be active in the hierarchy, so its whole subtree is
    // skipped. Parked pool copies drop out here, although they carry the same name as live ones.
    if (!o->activeInHierarchy()) continue;
    if (o->name() == name) ++count;
    for (engine::Transform* child : o->transform().children()) stack.push_back(&child->object());
  }
  return count;
}

// Whether every enemy stands under a cover point of its own, as the spawner places them.
bool EnemiesOnDistinctCoverPoints(const World& world) {
  // With no enemies the loop never runs and the answer is true.
  std::vector<Object*> enemies;
  world.FindObjectsWithTag("Enemy", enemies);
  std::set<const Object*> points;
  for (Object* enemy : enemies) {
    engine::Transform* parent = enemy->transform().parent();
    if (!parent || !parent->object().CompareTag("Cover")) return false;
    // The insert reports false when the point is already in the set, so a second enemy under the
    // same point fails the check.
    if (!points.insert(&parent->object()).second) return false;
  }
  return true;
}

// Spawn point → cover point pairs without a complete path on the navigation mesh between the spawn
// and the ground under the cover point.
int UnreachableCoverPairs(World& world, const std::vector<Object*>& spawns, const XM_GameUI* ui) {
  // Zero here means that no pair was examined, not that paths exist.
  if (!ui || !ui->CoverControl) return 0;
  engine::NavScene* nav = engine::NavScene::Find(world);
  engine::NavQuery* query = nav ? nav->query() : nullptr;
  int unreachable = 0;
  // Scratch space that the queries share; only the result's corner count and partial flag are read
  // afterwards.
  std::array<glm::vec3, 256> corners;
  for (const Object* spawn : spawns) {
    for (const auto& node : ui->CoverControl->myCoverNodes) {
      // An empty node is counted once per spawn point, as a node without a path would be: with 3
      // spawns, one empty node adds 3.
      if (!node) {
        ++unreachable;
        continue;
      }
      // Cover points hang kCoverPointHeight above the floor, so the height is taken off to get a
      // target at ground level.
      const glm::vec3 ground = node->transform().position() - glm::vec3(0.f, kCoverPointHeight, 0.f);
      const engine::PathResult path =
          query ? query->FindPath(spawn->transform().position(), ground, corners) : engine::PathResult{};
      // A partial path ends short of its target, so it counts as unreachable just like no path at
      // all.
      if (path.cornerCount == 0 || path.partial) ++unreachable;
    }
  }
  return unreachable;
}

// The visible panels and texts, one line each, as a person would see them.
nlohmann::json VisibleInterface(World& world) {
  nlohmann::json lines = nlohmann::json::array();
  engine::ui::UiDriver driver(world);
  const std::string dump = driver.Dump();
  std::size_t start = 0;
  // Splits on newlines and drops empty lines. For "a\n\nb", start goes 0, 2, 3: the first pass
  // adds "a", the second finds end equal to start and adds nothing, the third finds no newline and
  // takes "b" up to the end. Then start is 5, past the size of 4, and the loop stops.
  while (start < dump.size()) {
    std::size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    if (end > start) lines.push_back(dump.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// What the player's shooting added up to, from the world's tally.
void AddCombat(World& world, nlohmann::json& report) {
  const CombatTally& tally = CombatTally::Of(world);
  report["kills"] = tally.kills;
  report["headshots"] = tally.headshots;
  report["shotsFired"] = tally.shotsFired;
  report["hits"] = tally.hits;
  report["cratesBroken"] = tally.cratesBroken;
  report["ammoGranted"] = tally.ammoGranted;
  report["projectilesFired"] = tally.projectilesFired;
  report["playerDeaths"] = tally.playerDeaths;
  report["continues"] = tally.continues;
}

// The player's health, the spawn point drawn for it and the cover points the level's enemies took.
void AddPlayerAndDraws(World& world, const XM_GameUI* ui, nlohmann::json& report) {
  // The controller's own reference comes first; the tag search still finds a player in a world
  // that has no controller.
  const Object* player = ui && ui->Player ? ui->Player.get() : world.FindWithTag("Player");
  const framework::PlayerDamageHandler* health =
      ui && ui->myDamageHandler ? ui->myDamageHandler.get()
                                : (player ? player->GetComponent<framework::PlayerDamageHandler>() : nullptr);
  report["playerHealth"] = health ? health->currentHealth() : 0.f;
  report["playerDead"] = health ? health->isDead() : false;
  report["damageToPlayer"] = health ? health->damageTaken() : 0.f;
  const PlayerBornPos* born = player ? player->GetComponent<PlayerBornPos>() : nullptr;
  // An index below zero or past the end of BornPos gives no point, and an empty entry does the
  // same through get(). In each case playerSpawn is reported as null.
  const Object* point = born && born->randomX >= 0 && born->randomX < int(born->BornPos.size())
                            ? born->BornPos[std::size_t(born->randomX)].get()
                            : nullptr;
  if (point) {
    const glm::vec3 p = point->transform().position();
    // nlohmann::json turns a list of pairs that start with a string into an object, and a plain
    // list of numbers into an array, so position becomes [x, y, z].
    report["playerSpawn"] = {{"index", born->randomX}, {"position", {p.x, p.y, p.z}}};
  } else {
    report["playerSpawn"] = nullptr;
  }
  // The points the enemies hang under, where the spawner put them: the occupied flags also follow
  // the nodes the enemies walk to and have not yet left behind.
  std::set<std::size_t> drawn;
  if (ui && ui->CoverControl) {
    const auto& nodes = ui->CoverControl->myCoverNodes;
    std::vector<Object*> enemies;
    world.FindObjectsWithTag("Enemy", enemies);
    for (const Object* enemy : enemies) {
      const engine::Transform* parent = enemy->transform().parent();
      // The parent test in the loop condition skips enemies that hang under nothing. Nodes are
      // compared by their object, and the index that matches is the one reported.
      for (std::size_t i = 0; parent && i < nodes.size(); ++i)
        if (nodes[i] && &nodes[i]->object() == &parent->object()) drawn.insert(i);
    }
  }
  // The set has already sorted the indices and removed duplicates; enemies under points 7, 2 and 7
  // give [2, 7].
  report["coverPointsDrawn"] = nlohmann::json(std::vector<std::size_t>(drawn.begin(), drawn.end()));
}

}  // namespace

nlohmann::json ArenaReport(World& world, const RunFigures& run) {
  namespace names = TemplateNames;
  // May be null in a world without a level controller, which is why each use below tests it first.
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  nlohmann::json report;
  report["arena"] = world.activeSceneName();
  report["level"] = ui ? ui->currentLevelCount : 0;
  report["skeletonsLeft"] = ui ? ui->currentLevelEnemyCount : 0;
  report["spidersLeft"] = ui ? ui->currentLevelSpiderCount : 0;
  // Both skeleton templates are added into one figure: 4 plain and 2 magic ones are reported as 6
  // skeletons.
  report["spawned"] = {
      {"skeletons", CountActive(world, names::Skeleton) + CountActive(world, names::MagicSkeleton)},
      {"spiders", CountActive(world, names::Spider)},
      {"emptyCrates", CountActive(world, names::CrateNull)},
      {"ammoCrates", CountActive(world, names::CrateGetBullet)},
  };
  report["enemiesOnDistinctCoverPoints"] = EnemiesOnDistinctCoverPoints(world);
  report["coverPoints"] = ui && ui->CoverControl ? ui->CoverControl->GetCoverNodesLength() : 0;
  report["cratePoints"] = ui && ui->CrateControl ? ui->CrateControl->GetCrateNodesLength() : 0;
  std::vector<Object*> spawns;
  world.FindObjectsWithTag("PlayerBornPos", spawns);
  report["playerSpawnPoints"] = spawns.size();
  const engine::NavScene* nav = engine::NavScene::Find(world);
  // Checked before mesh() is used below, since a navigation scene can exist without a mesh.
  const bool hasMesh = nav && nav->HasMesh();
  report["navPolygons"] = hasMesh ? nav->mesh().PolygonCount() : 0;
  const int unreachable = UnreachableCoverPairs(world, spawns, ui);
  report["unreachableCoverPairs"] = unreachable;
  // The mesh test matters because a count of zero also results when there were no pairs to
  // examine.
  report["allCoverReachable"] = hasMesh && unreachable == 0;
  report["ui"] = VisibleInterface(world);
  const engine::AudioSystem* audio = engine::AudioSystem::Find(world);
  report["soundsPlaying"] = audio ? audio->playingSourceCount() : 0;
  AddCombat(world, report);
  const EnemyStates states = CountEnemyStates(world);
  report["enemyStates"] = {{"guarding", states.guarding},
                           {"aware", states.aware},
                           {"chasing", states.chasing},
                           {"attacking", states.attacking},
                           {"dead", states.dead}};
  report["levelsPassed"] = ui ? ui->levelsPassed : 0;
  report["won"] = ui ? ui->won : false;
  const ScreenHistory& screens = ScreenHistory::Of(world);
  report["screens"] = screens.shown;
  report["screensShown"] = screens.total;
  report["screenCounts"] = screens.counts;
  report["offersTaken"] = ui ? ui->offersTaken : 0;
  AddPlayerAndDraws(world, ui, report);
  report["frames"] = run.frames;
  report["simSeconds"] = run.simSeconds;
  report["wallSeconds"] = run.wallSeconds;
  return report;
}

}  // namespace game
