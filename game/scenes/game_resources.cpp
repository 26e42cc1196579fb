#include "game/scenes/game_resources.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "game/audio/audio_resources.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/arena_scene.h"
#include "game/state/xm_utility.h"

namespace game {
namespace {

// What every damageable object does when a level is left: it registers with the level controller's
// OnQuitLevel while enabled and, when that is raised, returns its own object to the pool at once.
// The enemies' and crates' own behaviours take this over when they arrive.
class ReturnOnQuitLevel : public engine::Component {
 public:
  void OnQuitLevel() { XM_Utility::Destroy(&object()); }

 protected:
  void OnEnable() override { XM_GameUI::OnQuitLevel.Add<&ReturnOnQuitLevel::OnQuitLevel>(*this); }
  void OnDisable() override { XM_GameUI::OnQuitLevel.Remove<&ReturnOnQuitLevel::OnQuitLevel>(*this); }
};

void RegisterTemplate(std::string_view name, engine::Name tag) {
  engine::Resources::Register(name, [tag](engine::Object& root) {
    root.SetTag(tag);
    root.AddComponent<ReturnOnQuitLevel>();
  });
}

void RegisterTemplates() {
  RegisterTemplate(TemplateNames::Skeleton, "Enemy");
  RegisterTemplate(TemplateNames::MagicSkeleton, "Enemy");
  RegisterTemplate(TemplateNames::Spider, "Enemy");
  RegisterTemplate(TemplateNames::CrateNull, "Crate");
  RegisterTemplate(TemplateNames::CrateGetBullet, "Crate");
}

}  // namespace

bool IsArenaScene(std::string_view name) {
  return std::find(kArenaScenes.begin(), kArenaScenes.end(), name) != kArenaScenes.end();
}

// The game's named layers.
void DefineLayers() {
  engine::Layers::Define(8, "Enemy");
  engine::Layers::Define(9, "Player");
  engine::Layers::Define(10, "Crate");
  engine::Layers::Define(11, "Projectile");
}

namespace {
const engine::SoundLibrary* gSounds = nullptr;
}  // namespace

void SetGameSoundLibrary(const engine::SoundLibrary* library) {
  gSounds = library;
}
const engine::SoundLibrary* GameSoundLibrary() {
  return gSounds;
}

void RegisterGameResources() {
  DefineLayers();
  RegisterAudioTemplates();
  RegisterTemplates();
  for (std::string_view arena : kArenaScenes) RegisterArenaScene(arena);
}

}  // namespace game
