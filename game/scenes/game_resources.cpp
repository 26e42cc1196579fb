#include "game/scenes/game_resources.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "game/scenes/arena_scene.h"

namespace game {
namespace {
// Until the combat step brings their behaviours, enemies and crates are plain named models.
void RegisterTemplates() {
  engine::Resources::Register(TemplateNames::Skeleton, [](engine::Object& root) { root.SetTag("Enemy"); });
  engine::Resources::Register(TemplateNames::MagicSkeleton, [](engine::Object& root) { root.SetTag("Enemy"); });
  engine::Resources::Register(TemplateNames::Spider, [](engine::Object& root) { root.SetTag("Enemy"); });
  engine::Resources::Register(TemplateNames::CrateNull, [](engine::Object& root) { root.SetTag("Crate"); });
  engine::Resources::Register(TemplateNames::CrateGetBullet, [](engine::Object& root) { root.SetTag("Crate"); });
}
}  // namespace

bool IsArenaScene(std::string_view name) {
  return std::find(kArenaScenes.begin(), kArenaScenes.end(), name) != kArenaScenes.end();
}

void RegisterGameResources() {
  RegisterTemplates();
  for (std::string_view arena : kArenaScenes) RegisterArenaScene(arena);
}

}  // namespace game
