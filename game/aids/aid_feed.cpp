/*
 * Filters fight events down to those that concern the player and enemies, stamps them with the
 * world's game time and pushes them into fixed rings. Enemies are recognised by object name, found
 * by walking up the transform parents, and the player by tag. Each Note method returns without a
 * trace when its event does not qualify; otherwise it pushes one record and raises the shared
 * counter, which keeps growing after a ring is full.
 */
#include "game/aids/aid_feed.h"

#include <array>
#include <utility>

#include "engine/audio/clip.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {
namespace {

constexpr std::array<std::pair<std::string_view, EnemyKind>, 3> kEnemyTemplates{{
    {"Skeleton", EnemyKind::Skeleton},
    {"MagicSkeleton", EnemyKind::MagicSkeleton},
    {"Spider", EnemyKind::Spider},
}};

// The clips the enemies play at themselves (content/sounds/recipes.json).
constexpr std::array<std::pair<std::string_view, EnemySound>, 5> kEnemyClips{{
    {"skeleton_attack", EnemySound::Strike},
    {"skeleton_projectile", EnemySound::Shot},
    {"spider_projectile", EnemySound::Spit},
    {"enemy_death", EnemySound::Death},
    {"enemy_headshot", EnemySound::Death},
}};

constexpr std::string_view kCloneSuffix = "(Clone)";

const engine::Object& RootOf(const engine::Object& object) {
  const engine::Transform* top = &object.transform();
  while (const engine::Transform* parent = top->parent()) top = parent;
  return top->object();
}

// The enemy `object` belongs to: itself or the nearest object above it named as an enemy template.
// Enemies hang under cover points, so the top of the tree is not the enemy.
engine::Object* EnemyOf(engine::Object& object, EnemyKind& kind) {
  // The walk starts at the object itself, so callers may pass the enemy or any part of it. `kind`
  // is written only when a name matches.
  for (engine::Transform* t = &object.transform(); t; t = t->parent()) {
    if (const std::optional<EnemyKind> found = EnemyKindOfName(t->object().name())) {
      kind = *found;
      return &t->object();
    }
  }
  return nullptr;
}

}  // namespace

std::optional<EnemyKind> EnemyKindOfName(std::string_view name) {
  // Removes one suffix at most: "Spider(Clone)" becomes "Spider" and matches, while
  // "Spider(Clone)(Clone)" does not. The rest must match a template name exactly.
  if (name.ends_with(kCloneSuffix)) name.remove_suffix(kCloneSuffix.size());
  for (const auto& [templateName, kind] : kEnemyTemplates)
    if (name == templateName) return kind;
  return std::nullopt;
}

std::optional<EnemySound> EnemySoundOfClip(std::string_view clipName) {
  for (const auto& [name, sound] : kEnemyClips)
    if (clipName == name) return sound;
  return std::nullopt;
}

std::string_view EnemyKindName(EnemyKind kind) {
  switch (kind) {
    case EnemyKind::Skeleton:
      return "skeleton";
    case EnemyKind::MagicSkeleton:
      return "magic skeleton";
    case EnemyKind::Spider:
      return "spider";
  }
  return "skeleton";
}

std::string_view EnemySoundName(EnemySound sound) {
  switch (sound) {
    case EnemySound::Strike:
      return "strike";
    case EnemySound::Shot:
      return "shot";
    case EnemySound::Spit:
      return "spit";
    case EnemySound::Death:
      return "death";
  }
  return "strike";
}

AidFeed& AidFeed::Of(engine::World& world) {
  return world.Service<AidFeed>();
}

double AidFeed::Now() const {
  return world_.clock().time;
}

engine::Object* AidFeed::Player() {
  // A player being destroyed is not handed out again, and a failed search leaves the handle empty,
  // so the next call searches anew.
  if (engine::Object* known = player_.get(); known && !known->IsDestroying()) return known;
  static const engine::Name kPlayer("Player");
  engine::Object* found = world_.FindWithTag(kPlayer);
  player_ = found ? found->ref() : engine::Ref<engine::Object>();
  return found;
}

void AidFeed::NoteSpotted(engine::Object& enemy) {
  EnemyKind kind{};
  engine::Object* root = EnemyOf(enemy, kind);
  if (!root) return;
  // Stores the enemy's own object rather than the part that was passed in.
  spotted_.Push({root->ref(), kind, Now()});
  ++noted_;
}

void AidFeed::NoteSound(engine::Transform& at, const engine::AudioClip& clip) {
  // Looks at the clip name first, so the game's other sounds are dropped without walking the tree.
  const std::optional<EnemySound> sound = EnemySoundOfClip(clip.name);
  if (!sound) return;
  EnemyKind kind{};
  if (!EnemyOf(at.object(), kind)) return;
  // Position, angle and side are fixed at this moment and do not follow later movement. Without a
  // player the angle stays 0, so the side comes out as Ahead.
  HeardSound heard{.kind = kind, .sound = *sound, .position = at.position(), .time = Now()};
  if (const engine::Object* player = Player()) {
    const engine::Transform& view = player->transform();
    heard.viewAngle = ViewAngleTo(view.position(), view.forward(), heard.position);
  }
  heard.side = SideOf(heard.viewAngle);
  sounds_.Push(heard);
  ++noted_;
}

void AidFeed::NoteStrike(const engine::Object& target, glm::vec3 from, glm::vec3 at) {
  static const engine::Name kPlayer("Player");
  // A hit on a child of the player counts through the tag on the top object of its tree.
  if (!target.CompareTag(kPlayer) && !RootOf(target).CompareTag(kPlayer)) return;
  strikes_.Push({from, at, Now()});
  ++noted_;
}

void AidFeed::NoteShotHit(engine::Object& target, bool head, glm::vec3 at) {
  EnemyKind kind{};
  // The name decides here, not a tag; the kind found is discarded because EnemyHit does not store
  // it.
  if (!EnemyOf(target, kind)) return;
  hits_.Push({head, at, Now()});
  ++noted_;
}

}  // namespace game
