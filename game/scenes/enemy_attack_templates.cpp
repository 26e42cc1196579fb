#include "game/scenes/enemy_attack_templates.h"

#include <string>

#include "engine/audio/sound_library.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "game/enemies/enemy_muzzle_flash.h"
#include "game/enemies/projectile_launch.h"
#include "game/enemies/xm_ai_bullet.h"
#include "game/enemies/xm_ai_shooter.h"
#include "game/enemies/xm_random_spider.h"
#include "game/enemies/xm_skeleton_control.h"
#include "game/enemies/xm_spider_fire.h"
#include "game/layout/level_props.h"
#include "game/scenes/combat_scene.h"
#include "game/scenes/game_resources.h"

namespace game {
namespace {

using engine::Object;

engine::ClipRef Sound(std::string_view name) {
  const engine::SoundLibrary* sounds = GameSoundLibrary();
  return sounds ? sounds->Find(name) : nullptr;
}

Object& Child(Object& parent, std::string_view name, glm::vec3 at = glm::vec3(0.f)) {
  Object& child = parent.world().CreateObject(name, &parent.transform());
  child.transform().SetLocalPosition(at);
  return child;
}

// What an enemy's projectile can hit: the player and the arena. Not the enemies (no shooting each
// other), not other projectiles, and not the crates, whose breaking counts as the player's.
engine::LayerMaskBits EnemyProjectileMask() {
  engine::LayerMaskBits mask = engine::Physics::DefaultRaycastLayers();
  for (std::string_view spared : {"Enemy", "Projectile", "Crate"})
    if (int layer = engine::Layers::NameToLayer(spared); layer >= 0) mask &= ~engine::Layers::Bit(layer);
  return mask;
}

const framework::ImpactEvent& EnemyProjectileImpact() {
  static const framework::ImpactEvent impact{
      .name = "EnemyProjectile",
      .effects = {{Surfaces::Bone, std::string(TemplateNames::ImpactBone)},
                  {Surfaces::Carapace, std::string(TemplateNames::ImpactCarapace)},
                  {Surfaces::Wood, std::string(TemplateNames::ImpactWood)}},
      .defaultEffect = std::string(TemplateNames::ImpactStone)};
  return impact;
}

struct ProjectileDef {
  float speed = 0.f;        // units per second
  float maxLifeTime = 0.f;  // seconds; with the speed, the reach
  float damage = 0.f;
};

void BuildProjectile(Object& root, const ProjectileDef& def) {
  const int layer = engine::Layers::NameToLayer("Projectile");
  root.SetLayer(layer < 0 ? 0 : layer);
  auto& bullet = root.AddComponent<XM_AIBullet>();
  bullet.speed = def.speed;
  bullet.maxLifeTime = def.maxLifeTime;
  bullet.damage = def.damage;
  bullet.layerMask = EnemyProjectileMask();
  bullet.ImpactEvent = &EnemyProjectileImpact();
  // After the bullet, so a fresh copy leaves on the frame after its spawn.
  root.AddComponent<ProjectileLaunch>();
}

void BuildEnemyMuzzleFlash(Object& root) {
  Object& flash = Child(root, "Flash");
  flash.SetActive(false);
  root.AddComponent<EnemyMuzzleFlash>().flash = flash.ref();
}

struct ShooterDef {
  std::string_view projectile;
  float firingRate = 0.3f;  // seconds
  float count = 1.f;
  float spread = 0.f;  // degrees
  std::string_view fireSound;
  glm::vec3 spawnPoint{0.f};  // on the model
};

// The points hang under the model, so they stand where the body stands (see EnemyBody).
XM_AIShooter& AddShooter(Object& root, Object& model, const ShooterDef& def) {
  Object& spawnPoint = Child(model, "ProjectileSpawnPoint", def.spawnPoint);
  Object& muzzlePoint = Child(model, "MuzzlePoint", def.spawnPoint);
  // Each holds one child at a time: a projectile until it is aimed, the muzzle effect for good.
  spawnPoint.transform().ReserveChildren(1);
  muzzlePoint.transform().ReserveChildren(1);
  auto& shooter = root.AddComponent<XM_AIShooter>();
  shooter.ProjectilePrefab = engine::Resources::Load(def.projectile);
  shooter.ProjectileFiringRate = def.firingRate;
  shooter.ProjectileCount = def.count;
  shooter.ProjectileSpread = def.spread;
  shooter.m_ProjectileSpawnPoint = spawnPoint.ref();
  shooter.MuzzleFlashPrefab = engine::Resources::Load(TemplateNames::EnemyMuzzleFlash);
  shooter.m_MuzzlePoint = muzzlePoint.ref();
  shooter.FireSound = Sound(def.fireSound);
  return shooter;
}

engine::Ref<Object> Piece(Object& model, std::string_view name) {
  engine::Transform* piece = model.transform().Find(name);
  if (!piece) {
    engine::Log::Warningf("skeleton template: its Model has no piece '{}'; looks go without it", name);
    return {};
  }
  return piece->object().ref();
}

}  // namespace

void RegisterEnemyAttackTemplates() {
  using engine::Resources::Register;
  Register(TemplateNames::EnemyMuzzleFlash, BuildEnemyMuzzleFlash);
  // The strike reaches about 3 units, a little past the skeleton's attack distance.
  Register(TemplateNames::SkeletonStrike, [](Object& root) { BuildProjectile(root, {40.f, 0.08f, 10.f}); });
  Register(TemplateNames::MagicShot, [](Object& root) { BuildProjectile(root, {14.f, 3.f, 25.f}); });
  Register(TemplateNames::SpiderSpit, [](Object& root) { BuildProjectile(root, {12.f, 1.f, 8.f}); });
}

void ArmSkeleton(Object& root, Object& model) {
  AddShooter(root, model,
             {.projectile = TemplateNames::SkeletonStrike,
              .firingRate = 0.8f,
              .fireSound = "skeleton_attack",
              .spawnPoint = {0.f, 1.25f, 0.3f}});
  const engine::Ref<Object> dagger = Piece(model, "Dagger"), spear = Piece(model, "Spear"),
                            wooden = Piece(model, "WoodenShield"), bronze = Piece(model, "BronzeShield"),
                            helmet = Piece(model, "Helmet");
  // A reused skeleton first drops every piece, then puts on the look of its level.
  root.AddComponent<XM_MaceSet>().Weapons = {dagger, spear, wooden, bronze, helmet};
  auto& looks = root.AddComponent<XM_SkeletonControl>();
  looks.Dagger = dagger;
  looks.Spear = spear;
  looks.WoodenShield = wooden;
  looks.BronzeShield = bronze;
  looks.Helmet = helmet;
}

void GiveMagicShot(Object& root) {
  auto* shooter = root.GetComponent<XM_AIShooter>();
  if (!shooter) return;
  shooter->ProjectilePrefab = engine::Resources::Load(TemplateNames::MagicShot);
  shooter->ProjectileFiringRate = 1.2f;
  shooter->ProjectileSpread = 3.f;
  shooter->FireSound = Sound("skeleton_projectile");
}

void ArmSpider(Object& root, Object& model) {
  auto& looks = root.AddComponent<XM_RandomSpider>();
  for (std::string_view name : kSpiderLookNames) {
    Object& look = Child(model, name);
    look.SetActive(false);
    looks.SpiderTypes.push_back(look.ref());
  }
  XM_AIShooter& shooter = AddShooter(root, model,
                                     {.projectile = TemplateNames::SpiderSpit,
                                      .spread = 6.f,
                                      .fireSound = "spider_projectile",
                                      .spawnPoint = {0.f, 0.3f, 0.6f}});
  root.AddComponent<XM_SpiderFire>().myXM_AIShooter = engine::Ref<XM_AIShooter>(shooter);
}

}  // namespace game
