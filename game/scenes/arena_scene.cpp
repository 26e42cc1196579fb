#include "game/scenes/arena_scene.h"

#include <map>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/moving_platform.h"
#include "game/layout/arena_file.h"
#include "game/layout/level_props.h"
#include "game/layout/xm_cover_control.h"
#include "game/layout/xm_crate_control.h"
#include "game/level/player_born_pos.h"
#include "game/level/xm_game_ui.h"
#include "game/pools/xm_pool_manager.h"
#include "game/scenes/arena_block.h"
#include "game/scenes/game_resources.h"

namespace game {
namespace {

using engine::Object;
using engine::World;

// Layouts loaded by the scenes' preparers, by arena name.
std::map<std::string, ArenaLayout, std::less<>>& Layouts() {
  static std::map<std::string, ArenaLayout, std::less<>> layouts;
  return layouts;
}

bool PrepareArena(std::string_view name) {
  std::filesystem::path file = ArenaFilePath(engine::Application::ContentPath(), name);
  std::optional<ArenaLayout> layout = LoadArenaLayout(file);
  if (!layout) return false;
  Layouts()[std::string(name)] = std::move(*layout);
  return true;
}

// A HUD counter along the top edge, one slot per index.
engine::Ref<engine::ui::Text> MakeText(World& world, Object& panel, std::string_view name, int slot) {
  Object& o = world.CreateObject(name, &panel.transform());
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  rect.anchorMin = rect.anchorMax = {0.f, 1.f};
  rect.pivot = {0.f, 1.f};
  rect.sizeDelta = {150.f, 40.f};
  rect.SetAnchoredPosition({20.f + 160.f * float(slot), -20.f});
  return engine::Ref<engine::ui::Text>(o.AddComponent<engine::ui::Text>());
}

Object& MakeBlock(World& world, Object& root, const ArenaBox& box) {
  Object& o = world.CreateObject(box.name.empty() ? "Box" : box.name, &root.transform());
  o.transform().SetPositionAndRotation(box.centre, engine::EulerToQuat({0.f, box.yawDegrees, 0.f}));
  int layer = engine::Layers::NameToLayer(box.layer);
  o.SetLayer(layer < 0 ? 0 : layer);
  auto& block = o.AddComponent<ArenaBlock>();
  block.size = box.size;
  block.colour = box.colour;
  block.walkable = box.walkable;
  return o;
}

void BuildGeometry(World& world, const ArenaLayout& layout) {
  Object& root = world.CreateObject("Arena_" + layout.name);
  for (const ArenaBox& box : layout.boxes) MakeBlock(world, root, box);
  for (const ArenaCylinder& c : layout.cylinders) {
    Object& o = world.CreateObject(c.name.empty() ? "Cylinder" : c.name, &root.transform());
    o.transform().SetPosition(c.centre);
    auto& block = o.AddComponent<ArenaBlock>();
    block.shape = c.shape == ArenaCylinderShape::Cone ? ArenaBlock::Shape::Cone : ArenaBlock::Shape::Cylinder;
    block.size = {2.f * c.radius, c.height, 2.f * c.radius};
    block.colour = c.colour;
  }
}

void BuildPoints(World& world, const ArenaLayout& layout) {
  Object& coverRoot = world.CreateObject("CoverNodeRoot");
  for (const glm::vec3& p : layout.coverPoints) {
    Object& point = world.CreateObject("CoverNode", &coverRoot.transform());
    point.SetTag("Cover");
    point.transform().SetPosition(p);
    point.AddComponent<XM_CoverNode>();
  }
  Object& crateRoot = world.CreateObject("CrateNodeRoot");
  for (const glm::vec3& p : layout.cratePoints) {
    Object& point = world.CreateObject("CrateNode", &crateRoot.transform());
    point.SetTag("CrateRespawnPoint");
    point.transform().SetPosition(p);
    point.AddComponent<XM_CrateNode>();
  }
  for (const ArenaSpawn& spawn : layout.playerSpawns) {
    Object& o = world.CreateObject("PlayerBornPos");
    o.SetTag("PlayerBornPos");
    o.transform().SetPositionAndRotation(spawn.position, engine::EulerToQuat({0.f, spawn.yawDegrees, 0.f}));
  }
}

void BuildDoorsAndPlatforms(World& world, const ArenaLayout& layout) {
  if (!layout.doors.empty()) {
    Object& set = world.CreateObject("BridgeLevelDoorSet");
    auto& doors = set.AddComponent<BridgeLevelDoorSet>();
    engine::Ref<framework::MovingPlatform>* slots[] = {&doors.Door1MovingPlatform, &doors.Door2MovingPlatform,
                                                       &doors.Door3MovingPlatform, &doors.Door4MovingPlatform,
                                                       &doors.Door5MovingPlatform};
    for (const ArenaDoor& door : layout.doors) {
      Object& o = MakeBlock(world, set, door.box);
      o.SetName("Door" + std::to_string(door.index));
      auto& platform = o.AddComponent<framework::MovingPlatform>();
      platform.path = {door.box.centre, door.box.centre + glm::vec3(0.f, door.openHeight, 0.f)};
      platform.speed = door.openSeconds > 0 ? door.openHeight / door.openSeconds : door.openHeight;
      if (door.index >= 1 && door.index <= 5) *slots[door.index - 1] = engine::Ref<framework::MovingPlatform>(platform);
    }
  }
  for (const ArenaPlatform& p : layout.platforms) {
    Object& o = MakeBlock(world, world.CreateObject("MovingPlatformRoot"), p.box);
    auto& platform = o.AddComponent<framework::MovingPlatform>();
    platform.path = p.path;
    platform.speed = p.speed;
    platform.loop = true;
    o.AddComponent<XM_MovingPlatform>();
  }
}

void BuildArena(World& world, std::string_view name) {
  auto it = Layouts().find(name);
  if (it == Layouts().end()) {
    engine::Log::Errorf("arena {}: no layout was prepared; the scene is empty", name);
    return;
  }
  const ArenaLayout& layout = it->second;

  // The pool first: its creation claims the live instance before anything spawns.
  world.CreateObject("XM_PoolManager").AddComponent<XM_PoolManager>();
  BuildGeometry(world, layout);
  BuildPoints(world, layout);
  BuildDoorsAndPlatforms(world, layout);

  Object& coverControl = world.CreateObject("CoverControl");
  coverControl.SetTag("CoverControl");
  auto& cover = coverControl.AddComponent<XM_CoverControl>();
  auto& crates = world.CreateObject("CrateControl").AddComponent<XM_CrateControl>();

  Object& player = world.CreateObject("Player");
  player.SetTag("Player");
  player.AddComponent<PlayerBornPos>();

  Object& canvas = world.CreateObject("Canvas");
  auto& canvasComponent = canvas.AddComponent<engine::ui::Canvas>();
  canvasComponent.scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
  canvasComponent.referenceResolution = {1280.f, 720.f};
  canvas.AddComponent<engine::ui::RectTransform>();
  Object& hud = world.CreateObject("GameUI", &canvas.transform());
  hud.AddComponent<engine::ui::RectTransform>().Stretch();
  auto& ui = world.CreateObject("XM_GameUI").AddComponent<XM_GameUI>();
  ui.gameUI = hud.ref();
  ui.currentLevelCountText = MakeText(world, hud, "CurrentLevelCountText", 0);
  ui.hasEnemyCountText = MakeText(world, hud, "HasEnemyCountText", 1);
  ui.hasSpiderCountText = MakeText(world, hud, "HasSpiderCountText", 2);
  ui.hasKillEnemyCountText = MakeText(world, hud, "HasKillEnemyCountText", 3);
  ui.hasKillSpiderCountText = MakeText(world, hud, "HasKillSpiderCountText", 4);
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

const ArenaLayout* PreparedArenaLayout(std::string_view name) {
  auto it = Layouts().find(name);
  return it == Layouts().end() ? nullptr : &it->second;
}

void RegisterArenaScene(std::string_view name) {
  std::string arena(name);
  engine::Scenes::Register(
      name, [arena](World& world) { BuildArena(world, arena); }, [arena] { return PrepareArena(arena); });
}

}  // namespace game
