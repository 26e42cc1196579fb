#include "game/scenes/arena_scene.h"

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/layout/xm_cover_control.h"
#include "game/layout/xm_crate_control.h"
#include "game/level/player_born_pos.h"
#include "game/level/xm_game_ui.h"
#include "game/pools/xm_pool_manager.h"
#include "game/scenes/game_resources.h"

namespace game {
namespace {

using engine::Object;
using engine::World;

engine::Ref<engine::ui::Text> MakeText(World& world, Object& panel, std::string_view name) {
  Object& o = world.CreateObject(name, &panel.transform());
  return engine::Ref<engine::ui::Text>(o.AddComponent<engine::ui::Text>());
}

// The shared test layout every arena uses until the arenas have layouts of their own: 24 cover
// points on two rings, 24 crate points on a square, 4 player spawn points.
struct TestLayout {
  static constexpr int kCoverPoints = 24;
  static constexpr int kCratePoints = 24;
  static constexpr int kSpawnPoints = 4;
};

void BuildPoints(World& world) {
  Object& coverRoot = world.CreateObject("CoverNodeRoot");
  for (int i = 0; i < TestLayout::kCoverPoints; ++i) {
    float radius = i % 2 == 0 ? 12.f : 18.f;
    float angle = float(i) * 6.2831853f / float(TestLayout::kCoverPoints);
    Object& point = world.CreateObject("CoverNode", &coverRoot.transform());
    point.SetTag("Cover");
    point.transform().SetPosition({radius * std::cos(angle), 0.5f, radius * std::sin(angle)});
    point.AddComponent<XM_CoverNode>();
  }
  Object& crateRoot = world.CreateObject("CrateNodeRoot");
  for (int i = 0; i < TestLayout::kCratePoints; ++i) {
    float x = -15.f + 10.f * float(i % 4), z = -25.f + 10.f * float(i / 4);
    Object& point = world.CreateObject("CrateNode", &crateRoot.transform());
    point.SetTag("CrateRespawnPoint");
    point.transform().SetPosition({x, 0.f, z});
    point.AddComponent<XM_CrateNode>();
  }
  for (int i = 0; i < TestLayout::kSpawnPoints; ++i) {
    Object& spawn = world.CreateObject("PlayerBornPos");
    spawn.SetTag("PlayerBornPos");
    float angle = float(i) * 1.5707963f;
    spawn.transform().SetPosition({3.f * std::cos(angle), 0.f, 3.f * std::sin(angle)});
    spawn.transform().SetEulerAngles({0.f, float(i) * 90.f, 0.f});
  }
}

void BuildArena(World& world) {
  // The pool first: its creation claims the live instance before anything spawns.
  Object& pool = world.CreateObject("XM_PoolManager");
  pool.AddComponent<XM_PoolManager>();

  BuildPoints(world);

  Object& coverControl = world.CreateObject("CoverControl");
  coverControl.SetTag("CoverControl");
  auto& cover = coverControl.AddComponent<XM_CoverControl>();
  Object& crateControl = world.CreateObject("CrateControl");
  auto& crates = crateControl.AddComponent<XM_CrateControl>();

  Object& player = world.CreateObject("Player");
  player.SetTag("Player");
  player.AddComponent<PlayerBornPos>();

  Object& canvas = world.CreateObject("Canvas");
  Object& hud = world.CreateObject("GameUI", &canvas.transform());
  Object& level = world.CreateObject("XM_GameUI");
  auto& ui = level.AddComponent<XM_GameUI>();
  ui.gameUI = hud.ref();
  ui.currentLevelCountText = MakeText(world, hud, "CurrentLevelCountText");
  ui.hasEnemyCountText = MakeText(world, hud, "HasEnemyCountText");
  ui.hasSpiderCountText = MakeText(world, hud, "HasSpiderCountText");
  ui.hasKillEnemyCountText = MakeText(world, hud, "HasKillEnemyCountText");
  ui.hasKillSpiderCountText = MakeText(world, hud, "HasKillSpiderCountText");
  ui.Player = player.ref();
  ui.CoverControl = engine::Ref<XM_CoverControl>(cover);
  ui.CrateControl = engine::Ref<XM_CrateControl>(crates);
  ui.enemyPrefab = engine::Resources::Load(TemplateNames::Skeleton);
  ui.enemyMagicPrefab = engine::Resources::Load(TemplateNames::MagicSkeleton);
  ui.spiderPrefab = engine::Resources::Load(TemplateNames::Spider);
  ui.crateNullPrefab = engine::Resources::Load(TemplateNames::CrateNull);
  ui.crateGetBulletPrefab = engine::Resources::Load(TemplateNames::CrateGetBullet);
}

}  // namespace

void RegisterArenaScene(std::string_view name) {
  engine::Scenes::Register(name, BuildArena);
}

}  // namespace game
