/*
 * Sets up what a fight shares: a fixed table from surface kind to impact effect, and a surface
 * manager whose callback turns an effect name into a spawned object.
 */
#include "game/scenes/combat_scene.h"

#include "engine/core/prefab.h"
#include "game/aids/aid_feed.h"
#include "game/enemies/xm_damage_transfer.h"
#include "game/scenes/game_resources.h"
#include "game/state/xm_utility.h"

namespace game {

const framework::ImpactEvent& PlayerBulletImpact() {
  static const framework::ImpactEvent impact{
      .name = "PlayerBullet",
      .effects = {{Surfaces::Bone, std::string(TemplateNames::ImpactBone)},
                  {Surfaces::Carapace, std::string(TemplateNames::ImpactCarapace)},
                  {Surfaces::Wood, std::string(TemplateNames::ImpactWood)}},
      .defaultEffect = std::string(TemplateNames::ImpactStone)};
  return impact;
}

void BuildCombat(engine::World& world, engine::Object& player) {
  auto& surfaces = world.CreateObject("SurfaceManager").AddComponent<framework::SurfaceManager>();
  // Captures nothing, so it can safely outlive this call. The template is looked up by name at
  // each impact, so it need not be registered yet when the arena is built.
  surfaces.spawner = [](std::string_view effect, glm::vec3 position, glm::quat rotation) {
    XM_Utility::Instantiate(engine::Resources::Load(effect), position, rotation, nullptr);
  };
  RelayPlayerDamage(player);
  AidFeed::Of(world);  // made with the fight, so that its first event allocates nothing
}

}  // namespace game
