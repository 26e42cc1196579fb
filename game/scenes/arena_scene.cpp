/*
 * Builds a playable arena scene from a layout file. RegisterArenaScene hands the engine two
 * callbacks: the preparer loads the layout into a map shared through Layouts(), and the builder
 * later reads it from there, so a scene that was not prepared stays empty. BuildArena then creates
 * the pool, sound, geometry, points, doors, navigation, player and interface in that order. Later
 * steps take references to objects made by earlier ones, and most of these end up in the XM_GameUI
 * controller.
 */
#include "game/scenes/arena_scene.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/scene_colliders.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/camera.h"
#include "framework/character_body.h"
#include "framework/look.h"
#include "framework/moving_platform.h"
#include "game/audio/audio_resources.h"
#include "game/audio/xm_level_bg_sound.h"
#include "game/frontend/text_keys.h"
#include "game/layout/arena_file.h"
#include "game/layout/arena_walker.h"
#include "game/layout/level_props.h"
#include "game/layout/lift_call_zone.h"
#include "game/layout/walkable_geometry.h"
#include "game/layout/xm_cover_control.h"
#include "game/layout/xm_crate_control.h"
#include "game/level/player_born_pos.h"
#include "game/level/player_bounds_guard.h"
#include "game/level/xm_game_ui.h"
#include "game/pools/xm_pool_manager.h"
#include "game/scenes/arena_block.h"
#include "game/scenes/armed_player.h"
#include "game/scenes/combat_pool_preloads.h"
#include "game/scenes/combat_scene.h"
#include "game/scenes/front_end_widgets.h"
#include "game/scenes/game_resources.h"
#include "game/scenes/level_screens_hud.h"
#include "game/scenes/level_screens_offers.h"
#include "game/scenes/level_screens_pass.h"
#include "game/scenes/loading_scene.h"
#include "sdk/localization/localized_text.h"

namespace game {
namespace {

using engine::Object;
using engine::World;

// Layouts loaded by the scenes' preparers, by arena name.
std::map<std::string, ArenaLayout, std::less<>>& Layouts() {
  // Created on first use, so registration order does not matter. std::less<> allows lookup by
  // string_view without building a string, and map elements keep their address when others are
  // added, which the pointers and references handed out below rely on.
  static std::map<std::string, ArenaLayout, std::less<>> layouts;
  return layouts;
}

bool PrepareArena(std::string_view name) {
  std::filesystem::path file = ArenaFilePath(engine::Application::ContentPath(), name);
  std::optional<ArenaLayout> layout = LoadArenaLayout(file);
  // A failed load returns before the map is touched, so a layout prepared earlier under the same
  // name stays available.
  if (!layout) return false;
  Layouts()[std::string(name)] = std::move(*layout);
  return true;
}

// The HUD counters' slots along the top edge, clear of the pause button in the top right corner
// down to a 4:3 window's 960-unit canvas.
constexpr float kCounterLeft = 20.f;
// Slot n starts at 20 + 160n, so the last one, slot 4, covers 660 to 810 of the canvas width.
constexpr float kCounterSpacing = 160.f;
constexpr float kCounterWidth = 150.f;
constexpr int kCounterSlots = 5;

// The dark strip behind the counters keeps them readable over a light sky.
void MakeCounterBacking(World& world, Object& panel) {
  Object& o = world.CreateObject("CounterBacking", &panel.transform());
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  // Anchor and pivot are all at the panel's top left corner, so x runs right from there and a
  // negative y runs down.
  rect.anchorMin = rect.anchorMax = rect.pivot = {0.f, 1.f};
  // The width is 160 * 5 + 10 = 810. Starting at x = 10, the strip ends at 820, which leaves 10
  // units on either side of the counters.
  rect.sizeDelta = {kCounterSpacing * float(kCounterSlots) + 10.f, 110.f};
  rect.SetAnchoredPosition({kCounterLeft - 10.f, -8.f});
  auto& image = o.AddComponent<engine::ui::Image>();
  image.color = {0.05f, 0.04f, 0.035f, 0.62f};
  // The strip is only a backdrop, so it must not catch touches meant for what lies beneath it.
  image.raycastTarget = false;
}

// A HUD counter along the top edge, one slot per index, with its caption above the number.
engine::Ref<engine::ui::Text> MakeText(World& world, Object& panel, std::string_view name, int slot) {
  // English until the table is loaded; the table's text in the player's language after.
  static constexpr std::string_view kCaptions[] = {"LEVEL", "SKELETONS", "SPIDERS", "SKELETON KILLS",
                                                   "SPIDER KILLS"};
  // Parallel to kCaptions. The slot indexes both arrays unchecked, so it must lie between 0 and 4,
  // and a further counter needs an entry in each as well as a higher kCounterSlots.
  static constexpr std::string_view kCaptionKeys[] = {TextKeys::kHudLevel, TextKeys::kHudSkeletons,
                                                      TextKeys::kHudSpiders, TextKeys::kHudSkeletonKills,
                                                      TextKeys::kHudSpiderKills};
  auto place = [&](Object& o, float top, float height) {
    auto& rect = o.AddComponent<engine::ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.f, 1.f};
    rect.pivot = {0.f, 1.f};
    rect.sizeDelta = {kCounterWidth, height};
    rect.SetAnchoredPosition({kCounterLeft + kCounterSpacing * float(slot), top});
  };
  Object& caption = world.CreateObject(std::string(name) + "Caption", &panel.transform());
  place(caption, -10.f, 54.f);  // two lines for the longer captions
  auto& captionText = caption.AddComponent<engine::ui::Text>();
  captionText.SetText(kCaptions[slot]);
  caption.AddComponent<sdk::localization::LocalizedText>().key.assign(kCaptionKeys[slot]);
  captionText.fontSize = 22;  // 12 pixels in a 640 x 360 window
  captionText.color = {0.85f, 0.8f, 0.7f, 0.9f};
  Object& o = world.CreateObject(name, &panel.transform());
  // The caption starts at -10 and is 54 high, so it ends at -64, exactly where the number begins.
  place(o, -64.f, 50.f);
  auto& text = o.AddComponent<engine::ui::Text>();
  text.fontSize = 32;
  return engine::Ref<engine::ui::Text>(text);
}

// An upright 8-sided prism around the local origin, matching the navigation geometry's pillars.
void PrismMesh(float radius, float height, engine::MeshCollider& mesh) {
  constexpr int kSides = 8;
  // Widens the corner radius so that the flat sides, not the corners, lie at the given radius. For
  // radius 1 the corners sit at 1 / cos(22.5°), about 1.08.
  const float r = radius / std::cos(3.14159265f / kSides);
  for (int end = 0; end < 2; ++end)
    for (int k = 0; k < kSides; ++k) {
      float a = 2.f * 3.14159265f * float(k) / kSides;
      // Vertices 0 to 7 form the bottom ring and 8 to 15 the top one, so adding kSides to an index
      // gives the corner directly above it.
      mesh.vertices.emplace_back(r * std::cos(a), (end ? 0.5f : -0.5f) * height, r * std::sin(a));
    }
  for (std::uint32_t k = 0; k < kSides; ++k) {
    // The modulo closes the ring: side 7 joins corner 7 to corner 0, which gives the triangles 7,
    // 0, 15 and 0, 8, 15.
    std::uint32_t n = (k + 1) % kSides;
    mesh.indices.insert(mesh.indices.end(), {k, n, kSides + k, n, kSides + n, kSides + k});
  }
  // Each cap is a fan of 6 triangles around its first corner. The bottom fan lists its corners in
  // the opposite order to the top one, so both wind the same way when seen from outside.
  for (std::uint32_t k = 1; k + 1 < kSides; ++k) {
    mesh.indices.insert(mesh.indices.end(), {0, k + 1, k});                         // bottom
    mesh.indices.insert(mesh.indices.end(), {kSides, kSides + k, kSides + k + 1});  // top
  }
}

Object& MakeBlock(World& world, Object& root, const ArenaBox& box, bool moves = false) {
  Object& o = world.CreateObject(box.name.empty() ? "Box" : box.name, &root.transform());
  o.transform().SetPositionAndRotation(box.centre, engine::EulerToQuat({0.f, box.yawDegrees, 0.f}));
  int layer = engine::Layers::NameToLayer(box.layer);
  // A layer name the engine does not know comes back negative and falls back to layer 0.
  o.SetLayer(layer < 0 ? 0 : layer);
  auto& block = o.AddComponent<ArenaBlock>();
  block.size = box.size;
  block.colour = box.colour;
  block.walkable = box.walkable;
  auto& collider = o.AddComponent<engine::BoxCollider>();
  collider.size = box.size;
  // Doors and platforms pass moves = true, because their colliders have to follow a moving object.
  collider.isStatic = !moves;
  return o;
}

// The navigation mesh from the layout's walkable geometry, built for the arena walker and cached in
// the data folder by the file's content hash (a changed layout rebuilds it).
void BuildNavigation(World& world, const ArenaLayout& layout) {
  // Works from the layout data, not from the scene objects. The vertex and index lists are moved
  // out, so walkable must not be read afterwards.
  WalkableGeometry walkable = WalkableTriangles(layout);
  engine::NavGeometry geometry;
  geometry.vertices = std::move(walkable.vertices);
  geometry.indices = std::move(walkable.indices);
  std::filesystem::path cache =
      engine::Application::PersistentDataPath() / "navmesh" / (layout.name + ".nav");
  std::error_code ec;
  // The error_code overload does not throw, so a folder that cannot be created does not abort the
  // scene build at this point.
  std::filesystem::create_directories(cache.parent_path(), ec);
  engine::NavMeshSource source =
      engine::NavScene::Of(world).LoadOrBuild(cache, layout.contentHash, geometry, ArenaNavMeshDef());
  if (source == engine::NavMeshSource::None)
    engine::Log::Errorf("arena {}: no navigation mesh could be built; enemies will not walk",
                        engine::LogValue(layout.name));
}

void BuildGeometry(World& world, const ArenaLayout& layout) {
  Object& root = world.CreateObject("Arena_" + layout.name);
  for (const ArenaBox& box : layout.boxes) MakeBlock(world, root, box);
  for (const ArenaCylinder& c : layout.cylinders) {
    Object& o = world.CreateObject(c.name.empty() ? "Cylinder" : c.name, &root.transform());
    o.transform().SetPosition(c.centre);
    auto& block = o.AddComponent<ArenaBlock>();
    // The shape changes only the look: a cone gets the same upright prism as its collider as a
    // cylinder does.
    block.shape = c.shape == ArenaCylinderShape::Cone ? ArenaBlock::Shape::Cone : ArenaBlock::Shape::Cylinder;
    // The layout stores a radius while the block wants full extents: radius 0.5 and height 3 give
    // 1 x 3 x 1.
    block.size = {2.f * c.radius, c.height, 2.f * c.radius};
    block.colour = c.colour;
    auto& mesh = o.AddComponent<engine::MeshCollider>();
    PrismMesh(c.radius, c.height, mesh);
    mesh.isStatic = true;
  }
}

// One root object and, under it, a tagged point carrying a Node at each position.
template <class Node>
void BuildPointSet(World& world, std::string_view rootName, std::string_view pointName, std::string_view tag,
                   const std::vector<glm::vec3>& positions) {
  Object& root = world.CreateObject(rootName);
  for (const glm::vec3& p : positions) {
    Object& point = world.CreateObject(pointName, &root.transform());
    // Tag and position are set before the Node is added, so they are in place whenever its
    // callbacks run. The arena report also recognises an enemy's cover point by the "Cover" tag.
    point.SetTag(tag);
    point.transform().SetPosition(p);
    point.AddComponent<Node>();
  }
}

void BuildPoints(World& world, const ArenaLayout& layout) {
  BuildPointSet<XM_CoverNode>(world, "CoverNodeRoot", "CoverNode", "Cover", layout.coverPoints);
  BuildPointSet<XM_CrateNode>(world, "CrateNodeRoot", "CrateNode", "CrateRespawnPoint", layout.cratePoints);
  for (const ArenaSpawn& spawn : layout.playerSpawns) {
    Object& o = world.CreateObject("PlayerBornPos");
    // The arena report finds and counts the spawn points by this tag.
    o.SetTag("PlayerBornPos");
    o.transform().SetPositionAndRotation(spawn.position, engine::EulerToQuat({0.f, spawn.yawDegrees, 0.f}));
  }
}

void BuildDoorsAndPlatforms(World& world, const ArenaLayout& layout) {
  if (!layout.doors.empty()) {
    Object& set = world.CreateObject("BridgeLevelDoorSet");
    auto& doors = set.AddComponent<BridgeLevelDoorSet>();
    // Lets a door's number pick one of the five named fields: door 1 goes to slots[0], door 5 to
    // slots[4].
    engine::Ref<framework::MovingPlatform>* slots[] = {&doors.Door1MovingPlatform, &doors.Door2MovingPlatform,
                                                       &doors.Door3MovingPlatform, &doors.Door4MovingPlatform,
                                                       &doors.Door5MovingPlatform};
    for (const ArenaDoor& door : layout.doors) {
      Object& o = MakeBlock(world, set, door.box, true);
      o.SetName("Door" + std::to_string(door.index));
      auto& platform = o.AddComponent<framework::MovingPlatform>();
      // The closed position comes first, and the open one lies openHeight straight above it.
      platform.path = {door.box.centre, door.box.centre + glm::vec3(0.f, door.openHeight, 0.f)};
      // A door that rises 3 in 1.5 seconds gets speed 2. When openSeconds is zero or less, the
      // height itself serves as the speed, which avoids dividing by zero.
      platform.speed = door.openSeconds > 0 ? door.openHeight / door.openSeconds : door.openHeight;
      // A door numbered outside 1 to 5 is still built and given its path, but the door set holds
      // no reference to it.
      if (door.index >= 1 && door.index <= 5)
        *slots[door.index - 1] = engine::Ref<framework::MovingPlatform>(platform);
    }
  }
  for (const ArenaPlatform& p : layout.platforms) {
    // The root is created inside the loop, so every platform hangs under a root object of its own.
    Object& o = MakeBlock(world, world.CreateObject("MovingPlatformRoot"), p.box, true);
    auto& platform = o.AddComponent<framework::MovingPlatform>();
    platform.path = p.path;
    platform.speed = p.speed;
    platform.loop = true;
    o.AddComponent<XM_MovingPlatform>();
    AddLiftCallZone(o, p.box.size);
  }
}

// The player as the level controller refers to it.
struct BuiltPlayer {
  // A plain reference, valid only while the player object lives; BuildArena uses it during the
  // build and stores Refs in the controller instead.
  Object& player;
  engine::Ref<framework::Camera> mainCamera, weaponCamera;
  engine::Ref<framework::TouchArea> moveArea, shootArea;
  ArmedPlayer armed;
};

// The player: a body that walks and collides, a camera pivot at eye height with the main and
// weapon cameras, touch-look, the two touch areas that gate moving and shooting, and its combat
// parts with the guns under the weapon camera.
BuiltPlayer BuildPlayer(World& world) {
  Object& player = world.CreateObject("Player");
  player.SetTag("Player");
  const int playerLayer = engine::Layers::NameToLayer("Player");
  // As with the blocks, an unknown layer name falls back to layer 0.
  player.SetLayer(playerLayer < 0 ? 0 : playerLayer);
  auto& capsule = player.AddComponent<engine::CapsuleCollider>();
  capsule.radius = 0.4f;
  capsule.height = 1.8f;
  // The centre is at half the height, 0.9 of 1.8, so the capsule's bottom lies at the object's
  // origin and the player's position is that of its feet.
  capsule.center = {0.f, 0.9f, 0.f};
  player.AddComponent<framework::CharacterBody>();
  player.AddComponent<PlayerBornPos>();
  Object& pivot = world.CreateObject("CameraPivot", &player.transform());
  pivot.transform().SetLocalPosition({0.f, 1.6f, 0.f});
  Object& mainCamera = world.CreateObject("MainCamera", &pivot.transform());
  mainCamera.SetTag("MainCamera");
  auto& main = mainCamera.AddComponent<framework::Camera>();
  mainCamera.AddComponent<engine::AudioListener>();
  Object& weaponCamera = world.CreateObject("WeaponCamera", &pivot.transform());
  auto& weapon = weaponCamera.AddComponent<framework::Camera>();
  weapon.weaponOnly = true;
  weapon.depth = 1;
  auto& look = player.AddComponent<framework::TouchLookControl>();
  auto& mobile = player.AddComponent<framework::MobileInput>();
  // Both cameras are children of this pivot, so turning it turns the main and the weapon view
  // together.
  look.cameraPivot = pivot.ref();
  look.input = engine::Ref<framework::MobileInput>(mobile);
  Object& areas = world.CreateObject("TouchAreas");
  auto& move = areas.AddComponent<framework::TouchArea>();
  move.kind = framework::TouchArea::Kind::Move;
  auto& shoot = areas.AddComponent<framework::TouchArea>();
  shoot.kind = framework::TouchArea::Kind::Shoot;
  // Comes last because it needs the player and both cameras to exist already.
  ArmedPlayer armed = ArmPlayer(world, player, weaponCamera, mainCamera, GunCatalog());
  return {player,
          engine::Ref<framework::Camera>(main),
          engine::Ref<framework::Camera>(weapon),
          engine::Ref<framework::TouchArea>(move),
          engine::Ref<framework::TouchArea>(shoot),
          armed};
}

// The persistent sound pools and players (duplicates from a later scene remove themselves) and the
// arena's background music.
void BuildSound(World& world) {
  const engine::SoundLibrary* sounds = GameSoundLibrary();
  // Without a sound library neither the shared players nor the music object is created, and the
  // rest of the arena is built in silence.
  if (!sounds) return;
  BuildSharedSoundPlayers(world);
  Object& music = world.CreateObject("LevelBGSound");
  auto& source = music.AddComponent<engine::AudioSource>();
  auto& background = music.AddComponent<XM_LevelBGSound>();
  background.BGMusicAudioSource = engine::Ref<engine::AudioSource>(source);
  AssignClips(background, *sounds);
}

void BuildArena(World& world, std::string_view name) {
  auto it = Layouts().find(name);
  // Reached when the preparer failed or did not run; nothing at all is created then, not even the
  // pool.
  if (it == Layouts().end()) {
    engine::Log::Errorf("arena {}: no layout was prepared; the scene is empty", engine::LogValue(name));
    return;
  }
  const ArenaLayout& layout = it->second;

  // The pool first: its creation claims the live instance before anything spawns.
  world.CreateObject("XM_PoolManager").AddComponent<XM_PoolManager>().PreloadPrefabs =
      CombatPoolPreloads(BusiestLevelPoolSizes());
  BuildSound(world);
  BuildGeometry(world, layout);
  BuildPoints(world, layout);
  BuildDoorsAndPlatforms(world, layout);
  BuildNavigation(world, layout);

  Object& coverControl = world.CreateObject("CoverControl");
  coverControl.SetTag("CoverControl");
  auto& cover = coverControl.AddComponent<XM_CoverControl>();
  auto& crates = world.CreateObject("CrateControl").AddComponent<XM_CrateControl>();

  BuiltPlayer player = BuildPlayer(world);
  player.player.AddComponent<PlayerBoundsGuard>().lowestFloor = PlayerBoundsGuard::LowestFloor(layout);
  BuildCombat(world, player.player);

  Object& canvas = frontend_widgets::Canvas(world, "Canvas");
  Object& hud = world.CreateObject("GameUI", &canvas.transform());
  hud.AddComponent<engine::ui::RectTransform>().Stretch();
  // The controller is created here and filled in over the rest of the function, with references to
  // objects already built and with the enemy and crate templates.
  auto& ui = world.CreateObject("XM_GameUI").AddComponent<XM_GameUI>();
  ui.gameUI = hud.ref();
  MakeCounterBacking(world, hud);
  // The last argument picks both the position and the caption, so it has to follow the order in
  // kCaptions: level, skeletons, spiders, skeleton kills, spider kills.
  ui.currentLevelCountText = MakeText(world, hud, "CurrentLevelCountText", 0);
  ui.hasEnemyCountText = MakeText(world, hud, "HasEnemyCountText", 1);
  ui.hasSpiderCountText = MakeText(world, hud, "HasSpiderCountText", 2);
  ui.hasKillEnemyCountText = MakeText(world, hud, "HasKillEnemyCountText", 3);
  ui.hasKillSpiderCountText = MakeText(world, hud, "HasKillSpiderCountText", 4);
  BuildOfferScreens(world, canvas, hud, ui);
  ui.Player = player.player.ref();
  ui.myMainCamera = player.mainCamera;
  ui.myWeaponCamera = player.weaponCamera;
  ui.myXM_PlayerInventory = player.armed.bridge;
  ui.myPlayerEvent = player.armed.events;
  ui.myDamageHandler = player.armed.damageHandler;
  ui.MoveCollider = player.moveArea;
  ui.ShootCollider = player.shootArea;
  ui.CoverControl = engine::Ref<XM_CoverControl>(cover);
  ui.CrateControl = engine::Ref<XM_CrateControl>(crates);
  // Loaded by the same TemplateNames constants the arena report counts live copies by, so both
  // must keep using the same names.
  ui.enemyPrefab = engine::Resources::Load(TemplateNames::Skeleton);
  ui.enemyMagicPrefab = engine::Resources::Load(TemplateNames::MagicSkeleton);
  ui.spiderPrefab = engine::Resources::Load(TemplateNames::Spider);
  ui.crateNullPrefab = engine::Resources::Load(TemplateNames::CrateNull);
  ui.crateGetBulletPrefab = engine::Resources::Load(TemplateNames::CrateGetBullet);
  BuildPassScreens(world, canvas, ui);
  BuildHudScreens(world, canvas, hud, ui);
}

}  // namespace

// Returns nullptr for an arena not prepared yet. The pointer leads into the shared map, where
// nothing here erases entries; preparing the same arena again replaces the contents it points to.
const ArenaLayout* PreparedArenaLayout(std::string_view name) {
  auto it = Layouts().find(name);
  return it == Layouts().end() ? nullptr : &it->second;
}

void RegisterArenaScene(std::string_view name) {
  // The callbacks run after this call returns, when the caller's string_view may no longer be
  // valid, so each lambda keeps its own copy of the name.
  std::string arena(name);
  engine::Scenes::Register(
      name, [arena](World& world) { BuildArena(world, arena); }, [arena] { return PrepareArena(arena); });
}

}  // namespace game
