#include "game/scenes/enemy_behaviour_templates.h"

#include <string_view>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/spider_ai.h"
#include "game/hud/mini_map_marker.h"
#include "game/layout/arena_walker.h"

namespace game {
namespace {

using engine::Object;

// The agent walks the enemy's root; the parts hang under "Model" and stand on the root's ground.
engine::NavMeshAgent& AddAgent(Object& root, float radius, float height) {
  auto& agent = root.AddComponent<engine::NavMeshAgent>();
  agent.radius = radius;
  agent.height = height;
  agent.acceleration = 8.f;
  agent.angularSpeed = 360.f;
  agent.stoppingDistance = 0.f;
  agent.baseOffset = -ArenaNavMeshDef().cellHeight;  // the arena mesh lies one voxel above its ground
  return agent;
}

// An empty point under the model, `height` above the feet; the eye is 0.4 above it, clear of the
// enemy's own colliders so that the clear-line test does not start inside them.
engine::Ref<Object> HeadPoint(Object& root, float height) {
  engine::Transform* model = nullptr;
  for (engine::Transform* child : root.transform().children())
    if (child->object().name() == "Model") model = child;
  Object& head = root.world().CreateObject("HeadPoint", model ? model : &root.transform());
  head.transform().SetLocalPosition({0.f, height, 0.f});
  return head.ref();
}

// The enemy's mark on the HUD's minimap, off until the behaviour places the enemy in the arena.
engine::Ref<Object> MiniMapMark(Object& root, EnemyKind kind) {
  Object& mark = root.world().CreateObject("EnemyMiniMap", &root.transform());
  mark.AddComponent<MiniMapMarker>().kind = kind;
  mark.SetActive(false);
  return mark.ref();
}

}  // namespace

void AddSkeletonBehaviour(Object& root, SkeletonTemplate kind) {
  const bool magic = kind == SkeletonTemplate::Magic;
  const float scale = magic ? 1.06f : 1.f;
  AddAgent(root, 0.35f * scale, 1.8f * scale);
  auto& ai = root.AddComponent<EnemyAI>();
  ai.myHeadTransform = HeadPoint(root, 1.3f * scale);
  ai.EnemyMiniMap = MiniMapMark(root, magic ? EnemyKind::MagicSkeleton : EnemyKind::Skeleton);
  if (!magic) return;  // the warrior keeps the behaviour's own values
  // The last level's skeleton stands alone in the middle of the arena: it looks all round and far,
  // so that it finds the player, and it is a little quicker and longer in reach than a warrior.
  ai.viewAngle = 360;
  ai.viewRange = 60;
  ai.traceDist = 12.f;
  ai.attackDist = 3.f;
  ai.runSpeed = 3.5f;
}

void AddSpiderBehaviour(Object& root) {
  AddAgent(root, 0.55f, 0.5f);
  auto& ai = root.AddComponent<SpiderAI>();
  ai.myHeadTransform = HeadPoint(root, 0.2f);
  ai.EnemyMiniMap = MiniMapMark(root, EnemyKind::Spider);
}

}  // namespace game
