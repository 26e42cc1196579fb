/*
 * Registers builder functions under template names, then the arena scenes and the home scene. A
 * builder receives an empty root object and adds colliders, health, effects and behaviour to it;
 * the enemy builders share EnemyModel, Part and EnemyHealth, and both crates start from
 * BuildCrate. Layers are defined first because the builders look them up by name. The sound
 * library is a shared pointer-sized setting that may be null, and then the builders leave their
 * sounds out.
 */
#include "game/scenes/game_resources.h"

#include <algorithm>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_library.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/physics/scene_colliders.h"
#include "framework/surface_manager.h"
#include "game/audio/audio_resources.h"
#include "game/enemies/enemy_body.h"
#include "game/enemies/hit_effect.h"
#include "game/enemies/player_bullets.h"
#include "game/enemies/xm_bullet.h"
#include "game/enemies/xm_damage_handler.h"
#include "game/enemies/xm_damage_transfer.h"
#include "game/enemies/xm_delay_destroy.h"
#include "game/layout/arena_layout.h"
#include "game/layout/xm_crate_get_bullet.h"
#include "game/scenes/arena_scene.h"
#include "game/scenes/combat_scene.h"
#include "game/scenes/enemy_attack_templates.h"
#include "game/scenes/enemy_behaviour_templates.h"
#include "game/scenes/enemy_rig_templates.h"
#include "game/scenes/home_scene.h"

namespace game {
namespace {

using engine::Object;

// The synthesised clip of that name, or none (tests and --no-audio build without a library).
engine::ClipRef Sound(std::string_view name) {
  // Looked up when a builder runs, so the library has to be set before the templates are built for
  // their clips to be found.
  const engine::SoundLibrary* sounds = GameSoundLibrary();
  return sounds ? sounds->Find(name) : nullptr;
}

int Layer(std::string_view name) {
  const int layer = engine::Layers::NameToLayer(name);
  // A name that was not defined falls back to layer 0 instead of passing a negative number to
  // SetLayer.
  return layer < 0 ? 0 : layer;
}

Object& Child(Object& parent, std::string_view name) {
  return parent.world().CreateObject(name, &parent.transform());
}

// A body part: on the root's layer, of a surface kind, forwarding its hits to the root.
Object& Part(Object& root, Object& parent, std::string_view name, std::string_view surface) {
  Object& part = Child(parent, name);
  // Copies the root's layer as it is now, so the root must have its layer before its parts are
  // made; EnemyModel sees to that.
  part.SetLayer(root.layer());
  part.AddComponent<framework::SurfaceType>().surface = surface;
  // The collider sits on this child while the health sits on the root, so the hit has to be passed
  // on.
  part.AddComponent<XM_DamageTransfer>().TargetObject = root.ref();
  return part;
}

void CapsulePart(Object& root, Object& model, std::string_view name, std::string_view surface, float radius,
                 float height, glm::vec3 centre) {
  auto& capsule = Part(root, model, name, surface).AddComponent<engine::CapsuleCollider>();
  capsule.radius = radius;
  capsule.height = height;
  capsule.center = centre;
}

void HeadPart(Object& root, Object& model, std::string_view surface, float radius, glm::vec3 centre) {
  Object& head = Part(root, model, "Head", surface);
  // The tag sets the skull apart from the body, which has the same surface on a skeleton.
  head.SetTag("Head");
  auto& sphere = head.AddComponent<engine::SphereCollider>();
  sphere.radius = radius;
  sphere.center = centre;
}

void BoxPart(Object& root, Object& parent, std::string_view name, std::string_view surface, glm::vec3 size,
             glm::vec3 centre) {
  auto& box = Part(root, parent, name, surface).AddComponent<engine::BoxCollider>();
  box.size = size;
  box.center = centre;
}

// The health and death of an enemy: bones or carapace stay a moment (the death animation), then go
// back to the pool, leaving their death effect.
XM_DamageHandler& EnemyHealth(Object& root, int health, std::string_view deathEffect) {
  auto& handler = root.AddComponent<XM_DamageHandler>();
  // Both values are set, so the enemy starts with full health.
  handler.maxHealth = handler.currentHealth = health;
  handler.myDestroyMode = XM_DamageHandler::DestroyMode::DelayDestroy;
  handler.minDestroyDelay = 2.f;
  handler.maxDestroyDelay = 3.f;
  handler.deathSpawnObjects = {engine::Resources::Load(deathEffect)};
  handler.tallyAs = XM_DamageHandler::TallyKind::Enemy;
  // The lists are filled only with clips that exist, so without a library they gain no null entry.
  if (engine::ClipRef hit = Sound("enemy_hit")) handler.damageSounds = {hit};
  if (engine::ClipRef death = Sound("enemy_death")) handler.deathSounds = {death};
  if (engine::ClipRef head = Sound("enemy_headshot")) handler.headShotSounds = {head};
  // A single clip and not a list, so here null itself stands for no voice.
  handler.headShotVoice = Sound("headshot_voice");
  return handler;
}

// The enemy's parts hang under its model, which stands on the ground under a cover point.
Object& EnemyModel(Object& root) {
  root.SetTag("Enemy");
  // Set before any child part is made, because Part copies this layer.
  root.SetLayer(Layer("Enemy"));
  Object& model = Child(root, "Model");
  auto& body = root.AddComponent<EnemyBody>();
  body.model = model.ref();
  body.coverPointHeight = kCoverPointHeight;
  return model;
}

// A skeleton warrior, feet at its origin: a capsule for the body and a sphere for the skull, and
// the five pieces of its looks (switched by the level's look), which take no hits of their own.
void BuildSkeleton(Object& root, float scale, int health, SkeletonTemplate kind, EnemyRigKind rig) {
  Object& model = EnemyModel(root);
  // The centre is half the height, so the capsule's foot rests on the ground: at scale 1 it
  // reaches from 0 to 1.45.
  CapsulePart(root, model, "Body", Surfaces::Bone, 0.33f * scale, 1.45f * scale, {0.f, 0.725f * scale, 0.f});
  // At scale 1 the skull reaches from 1.62 - 0.17 = 1.45 up to 1.79, so it starts where the body's
  // capsule ends and the two do not compete for a hit.
  HeadPart(root, model, Surfaces::Bone, 0.17f * scale, {0.f, 1.62f * scale, 0.f});
  for (std::string_view piece : {"WoodenShield", "BronzeShield", "Helmet", "Dagger", "Spear"})
    Child(model, piece).SetActive(false);
  // The order from here matters: ArmSkeleton expects the five pieces to exist, and AddEnemyRig
  // binds the body, the head and the pieces by name, so it follows them all.
  ArmSkeleton(root, model);
  AddEnemyRig(model, rig);
  EnemyHealth(root, health, TemplateNames::SkeletonDeath);
  AddSkeletonBehaviour(root, kind);
}

// A spider: one low box for its body and legs; it has no head to aim at.
void BuildSpider(Object& root) {
  Object& model = EnemyModel(root);
  // The centre at half of 0.35 puts the underside of the box on the ground.
  BoxPart(root, model, "Body", Surfaces::Carapace, {1.2f, 0.35f, 1.0f}, {0.f, 0.175f, 0.f});
  ArmSpider(root, model);
  AddEnemyRig(model, EnemyRigKind::Spider);
  EnemyHealth(root, 60, TemplateNames::SpiderDeath);
  // Looks for the child named "Model" to hang the head point on, so it comes after EnemyModel.
  AddSpiderBehaviour(root);
}

// A crate breaks at once and goes back to the pool, leaving its splinters.
XM_DamageHandler& BuildCrate(Object& root) {
  root.SetTag("Crate");
  root.SetLayer(Layer("Crate"));
  root.AddComponent<framework::SurfaceType>().surface = Surfaces::Wood;
  auto& box = root.AddComponent<engine::BoxCollider>();
  box.size = glm::vec3(0.8f);
  // Half of the 0.8 edge, so the crate stands on its origin and does not sink into the floor.
  box.center = {0.f, 0.4f, 0.f};
  auto& handler = root.AddComponent<XM_DamageHandler>();
  // A crate has 30 health, against 60 for a spider and 100 for a warrior.
  handler.maxHealth = handler.currentHealth = 30;
  handler.myDestroyMode = XM_DamageHandler::DestroyMode::DestroyNow;
  handler.deathSpawnObjects = {engine::Resources::Load(TemplateNames::CrateBreak)};
  handler.tallyAs = XM_DamageHandler::TallyKind::Crate;
  if (engine::ClipRef splinter = Sound("crate_break")) handler.deathSounds = {splinter};
  return handler;
}

void BuildAmmoCrate(Object& root) {
  // The handler is returned so that the ammunition part can refer to the same one that breaks the
  // crate.
  XM_DamageHandler& handler = BuildCrate(root);
  Object& icon = Child(root, "BulletSprite");
  // The crate's top is at 0.8, so the icon's origin floats 0.3 above it.
  icon.transform().SetLocalPosition({0.f, 1.1f, 0.f});
  auto& crate = root.AddComponent<XM_CrateGetBullet>();
  crate.myXM_DamageHandler = engine::Ref<engine::Component>(handler);
  crate.BulletSprite = icon.ref();
}

void BuildPlayerBullet(Object& root) {
  auto& bullet = root.AddComponent<XM_Bullet>();
  // Bullets of all seven templates point at the same impact event, so a listener on it hears from
  // every gun.
  bullet.ImpactEvent = &PlayerBulletImpact();
}

void BuildHitEffect(Object& root, float lifetime, std::vector<engine::ClipRef> sounds) {
  root.AddComponent<engine::AudioSource>().spatialBlend = 1.f;
  auto& effect = root.AddComponent<HitEffect>();
  effect.m_HitEffectLifeTime = lifetime;
  // Without a library the list arrives as one null clip; erasing it leaves an empty list, the same
  // as for an effect that was given no sound.
  std::erase(sounds, nullptr);
  effect.m_HitSounds = std::move(sounds);
}

void BuildDeathEffect(Object& root, float lifetime, engine::ClipRef sound) {
  auto& effect = root.AddComponent<XM_DelayDestroy>();
  // Equal bounds turn the random delay into a fixed one.
  effect.MinDestroyDelay = effect.MaxDestroyDelay = lifetime;
  effect.deathSound = std::move(sound);
}

void RegisterTemplates() {
  using engine::Resources::Register;
  // Pooled effects: the muzzle flash, an impact per surface kind, a death effect per body.
  Register(kMuzzleFlashTemplate, [](Object& root) { BuildHitEffect(root, 0.05f, {}); });
  // Stone gets no clip of its own, unlike the three surfaces below.
  Register(TemplateNames::ImpactStone, [](Object& root) { BuildHitEffect(root, 0.6f, {}); });
  Register(TemplateNames::ImpactBone, [](Object& root) { BuildHitEffect(root, 0.6f, {Sound("_bone")}); });
  Register(TemplateNames::ImpactCarapace, [](Object& root) { BuildHitEffect(root, 0.6f, {Sound("_thud")}); });
  Register(TemplateNames::ImpactWood, [](Object& root) { BuildHitEffect(root, 0.6f, {Sound("_splinter")}); });
  // The death effects carry no sound because EnemyHealth and BuildCrate give the death clips to
  // the damage handler.
  Register(TemplateNames::SkeletonDeath, [](Object& root) { BuildDeathEffect(root, 3.f, nullptr); });
  Register(TemplateNames::SpiderDeath, [](Object& root) { BuildDeathEffect(root, 3.f, nullptr); });
  Register(TemplateNames::CrateBreak, [](Object& root) { BuildDeathEffect(root, 2.f, nullptr); });
  for (std::string_view bullet : TemplateNames::PlayerBullets) Register(bullet, BuildPlayerBullet);
  RegisterEnemyAttackTemplates();

  Register(TemplateNames::Skeleton, [](Object& root) {
    BuildSkeleton(root, 1.f, 100, SkeletonTemplate::Warrior, EnemyRigKind::Skeleton);
  });
  Register(TemplateNames::MagicSkeleton, [](Object& root) {
    // The scale 1.06 is written again in AddSkeletonBehaviour, for the agent and the head point.
    // Change both together, or the magic skeleton's body no longer fits the size it walks and
    // looks with.
    BuildSkeleton(root, 1.06f, 300, SkeletonTemplate::Magic, EnemyRigKind::MagicSkeleton);
    // Comes last because it changes a skeleton that ArmSkeleton has already armed.
    GiveMagicShot(root);
  });
  Register(TemplateNames::Spider, BuildSpider);
  Register(TemplateNames::CrateNull, [](Object& root) { BuildCrate(root); });
  Register(TemplateNames::CrateGetBullet, BuildAmmoCrate);
}

}  // namespace

bool IsArenaScene(std::string_view name) {
  // The whole name has to match, with the same upper and lower case.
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
// Null until SetGameSoundLibrary is called.
const engine::SoundLibrary* gSounds = nullptr;
}  // namespace

void SetGameSoundLibrary(const engine::SoundLibrary* library) {
  // Keeps the bare pointer without owning it, so the library must outlive its use here, or be
  // cleared with null first.
  gSounds = library;
}
const engine::SoundLibrary* GameSoundLibrary() {
  return gSounds;
}

void RegisterGameResources() {
  // Comes before the templates: a builder that ran without these names would put its object on
  // layer 0.
  DefineLayers();
  RegisterAudioTemplates();
  RegisterTemplates();
  for (std::string_view arena : kArenaScenes) RegisterArenaScene(arena);
  RegisterHomeScene();
}

}  // namespace game
