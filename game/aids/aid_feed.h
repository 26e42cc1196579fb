#pragma once
// AidFeed: what the player's aids show, gathered per world as the fight happens: enemies that became
// aware of the player, enemy sounds with the side they came from, hits on the player with where they
// came from, and the player's hits on enemies, body or head. The game notes events; the client reads
// them to draw. It only records: no randomness, no objects made or moved, nothing allocated once made
// (fixed rings that drop the oldest), so a fight plays the same with or without anyone reading it.
// Not here: whether an aid is on (aid_options.h) and drawing (the client's aid overlay).
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/aids/aid_direction.h"
#include "game/aids/aid_ring.h"

namespace engine {
class World;
class Transform;
struct AudioClip;
}  // namespace engine

namespace game {

enum class EnemyKind { Skeleton, MagicSkeleton, Spider };
// The enemy sounds the game plays at the enemy: a skeleton's strike, a magic skeleton's shot, a
// spider's spit, and a death.
enum class EnemySound { Strike, Shot, Spit, Death };

// The kind of an enemy by its root's name (a pooled copy carries its template's name, a fresh copy
// "<name>(Clone)"); none for anything else (a crate, the player).
std::optional<EnemyKind> EnemyKindOfName(std::string_view name);
// The enemy sound a clip of that name is; none for the other sounds of the game.
std::optional<EnemySound> EnemySoundOfClip(std::string_view clipName);
std::string_view EnemyKindName(EnemyKind kind);     // "skeleton", "magic skeleton", "spider"
std::string_view EnemySoundName(EnemySound sound);  // "strike", "shot", "spit", "death"

// Times are the world's game time in seconds.
struct SpottedEnemy {
  engine::Ref<engine::Object> enemy;  // the enemy's root; dead once it went back to the pool
  EnemyKind kind = EnemyKind::Skeleton;
  double time = 0;
};

struct HeardSound {
  EnemyKind kind = EnemyKind::Skeleton;
  EnemySound sound = EnemySound::Strike;
  glm::vec3 position{0.f};  // where it was played, world units
  float viewAngle = 0.f;    // degrees from the player's view when heard, positive to the right
  Side side = Side::Ahead;
  double time = 0;
};

struct PlayerStruck {
  glm::vec3 from{0.f};  // a point the strike came from (where the projectile was before the hit)
  glm::vec3 at{0.f};    // where it hit
  double time = 0;
};

struct EnemyHit {
  bool head = false;
  glm::vec3 at{0.f};
  double time = 0;
};

class AidFeed {
 public:
  static constexpr std::size_t kSpottedKept = 16, kSoundsKept = 16, kStrikesKept = 8, kHitsKept = 8;
  // How long a spotted mark shows over the enemy, seconds.
  static constexpr double kSpottedSeconds = 1.5;

  explicit AidFeed(engine::World& world) : world_(world) {}
  static AidFeed& Of(engine::World& world);

  // An enemy (its root, or any of its objects) became aware of the player; call once per becoming
  // aware. Ignored for anything that is not an enemy.
  void NoteSpotted(engine::Object& enemy);
  // A sound started at `at`: kept when it is an enemy's sound played at an enemy, with its side from
  // the player's view at this moment.
  void NoteSound(engine::Transform& at, const engine::AudioClip& clip);
  // A projectile or strike hit `target` at `at`, having come from `from`; kept when the target is the
  // player (an object tagged "Player", or one under it).
  void NoteStrike(const engine::Object& target, glm::vec3 from, glm::vec3 at);
  // One of the player's shots hit `target`; kept when it is an enemy (under a root tagged "Enemy").
  void NoteShotHit(engine::Object& target, bool head, glm::vec3 at);

  const AidRing<SpottedEnemy, kSpottedKept>& spotted() const { return spotted_; }
  const AidRing<HeardSound, kSoundsKept>& sounds() const { return sounds_; }
  const AidRing<PlayerStruck, kStrikesKept>& strikes() const { return strikes_; }
  const AidRing<EnemyHit, kHitsKept>& hits() const { return hits_; }
  // Events noted since the world began, kept or dropped since (a reader's "anything new?").
  std::uint64_t noted() const { return noted_; }

  // The player (tagged "Player"), looked up when first needed and kept while alive.
  engine::Object* Player();

 private:
  double Now() const;

  engine::World& world_;
  engine::Ref<engine::Object> player_;
  AidRing<SpottedEnemy, kSpottedKept> spotted_;
  AidRing<HeardSound, kSoundsKept> sounds_;
  AidRing<PlayerStruck, kStrikesKept> strikes_;
  AidRing<EnemyHit, kHitsKept> hits_;
  std::uint64_t noted_ = 0;
};

}  // namespace game
