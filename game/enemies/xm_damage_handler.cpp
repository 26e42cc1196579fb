#include "game/enemies/xm_damage_handler.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/audio/sound_manager.h"
#include "game/level/xm_game_ui.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"
#include "game/state/xm_utility.h"

namespace game {

// The removal and revival timers of deaths: one list per world, fired among the every-frame
// callbacks by a hidden component that survives scene loads. An entry names the life it was set
// for, so a pooled copy handed out again since is left alone. Entries are plain values, so that
// setting and firing them allocates nothing once the list has grown.
struct DeathTimers {
  enum class Action { Removal, Revival };
  struct Entry {
    double at;  // game time
    engine::Ref<XM_DamageHandler> handler;
    std::uint32_t life;
    Action action;
  };

  class Clock : public engine::Component {
   public:
    std::vector<Entry> entries, due;

   protected:
    void OnUpdate() override {
      const double now = engine::Time::time();
      std::size_t kept = 0;
      for (Entry& e : entries) {
        if (e.at <= now)
          due.push_back(e);
        else
          entries[kept++] = e;
      }
      entries.resize(kept);
      for (const Entry& e : due) Fire(e);
      due.clear();
    }
  };

  explicit DeathTimers(engine::World&) {}
  engine::Ref<Clock> clock;

  static void Fire(const Entry& e) {
    XM_DamageHandler* handler = e.handler.get();
    if (!handler || handler->life() != e.life) return;
    if (e.action == Action::Removal)
      handler->Removal();
    else
      handler->Revival();
  }

  static void Once(float seconds, XM_DamageHandler& handler, Action action) {
    const Entry entry{engine::Time::time() + seconds, engine::Ref<XM_DamageHandler>(handler), handler.life(),
                      action};
    if (seconds <= 0) {
      Fire(entry);
      return;
    }
    ClockOf(handler.world()).entries.push_back(entry);
  }

  static Clock& ClockOf(engine::World& world) {
    DeathTimers& timers = world.Service<DeathTimers>();
    if (Clock* c = timers.clock.get()) return *c;
    engine::Object& host = world.CreateObject("DeathTimers");
    world.DontDestroyOnLoad(host);
    Clock& c = host.AddComponent<Clock>();
    c.entries.reserve(64);
    c.due.reserve(64);
    timers.clock = engine::Ref<Clock>(c);
    return c;
  }
};

namespace {

const engine::ClipRef* RandomClip(const std::vector<engine::ClipRef>& clips) {
  if (clips.empty()) return nullptr;
  return &clips[std::size_t(engine::Random::Range(0, int(clips.size())))];
}

void Play2D(const engine::ClipRef* clip) {
  if (clip && *clip) SoundManager::PlaySound(*clip, 1.f, 0.f);
}

void Play3D(engine::Transform& at, const engine::ClipRef* clip) {
  if (clip && *clip) SoundManager::PlaySound(&at, *clip, 1.f, 0.f);
}

}  // namespace

void XM_DamageHandler::OnEnable() {
  XM_GameUI::OnQuitLevel.Add<&XM_DamageHandler::OnQuitLevel>(*this);
  ++life_;
  dead_ = false;
  currentHealth = maxHealth;
  SetCollidersEnabled(true);
}

void XM_DamageHandler::OnDisable() {
  XM_GameUI::OnQuitLevel.Remove<&XM_DamageHandler::OnQuitLevel>(*this);
}

bool XM_DamageHandler::TakesHit(float amount, int& points) const {
  if (dead_) return false;
  if (!std::isfinite(amount) || amount < 0.f) {
    engine::Log::Warningf("damage handler of '{}': a hit of {} is not a finite amount of 0 or more; ignored",
                          object().name(), amount);
    return false;
  }
  // Far beyond any health; keeps the conversion defined.
  constexpr float kMostPoints = 1e6f;
  points = int(std::lround(std::fmin(amount, kMostPoints)));
  return true;
}

void XM_DamageHandler::Damage(float damage) {
  if (!isActiveAndEnabled()) return;
  int points = 0;
  if (!TakesHit(damage, points)) return;
  if (!XM_Data.hasFirstBlood) {
    XM_Data.hasFirstBlood = true;
    world().SendMessage(object(), "FirstBloodMessage");
  }
  // The spread: damage − 5 … damage + 4. A small hit may heal, but never above the maximum.
  const int dealt = engine::Random::Range(points - 5, points + 5);
  currentHealth = std::min(currentHealth - dealt, maxHealth);
  if (currentHealth > 0) {
    world().SendMessage(object(), "DoDamageMessage");
    Play2D(RandomClip(damageSounds));
    return;
  }
  currentHealth = 0;
  Play3D(transform(), RandomClip(deathSounds));
  Play2D(&enemyDownSound);
  Die(false);
}

void XM_DamageHandler::HeadShot(float damage) {
  int points = 0;
  if (!TakesHit(damage, points)) return;
  currentHealth -= points;
  if (currentHealth > 0) {
    world().SendMessage(object(), "DoDamageMessage");
    return;
  }
  currentHealth = 0;
  Play3D(transform(), RandomClip(headShotSounds));
  Play2D(&headShotVoice);
  Die(true);
}

void XM_DamageHandler::Die(bool headShot) {
  // The life ends before anything else can hit it: a receiver of "DoDieMessage" may shoot too.
  dead_ = true;
  currentHealth = 0;
  CombatTally& tally = CombatTally::Of(world());
  if (tallyAs == TallyKind::Enemy) {
    ++tally.kills;
    if (headShot) ++tally.headshots;
  } else if (tallyAs == TallyKind::Crate) {
    ++tally.cratesBroken;
  }
  world().SendMessage(object(), "DoDieMessage");
  SetCollidersEnabled(false);
  switch (myDestroyMode) {
    case DestroyMode::DestroyNow:
      Removal();
      break;
    case DestroyMode::DelayDestroy:
      DeathTimers::Once(engine::Random::Range(minDestroyDelay, maxDestroyDelay), *this,
                        DeathTimers::Action::Removal);
      break;
    case DestroyMode::DestroyWhenGameOver:
      return;  // stays dead until the level is quit, and is never revived from here
  }
  if (myRespawnMode == RespawnMode::SamePosition)
    DeathTimers::Once(engine::Random::Range(minRespawnTime, maxRespawnTime), *this,
                      DeathTimers::Action::Revival);
}

void XM_DamageHandler::SetCollidersEnabled(bool on) {
  colliders_.clear();
  object().GetComponentsInChildren(colliders_);
  for (engine::Collider* c : colliders_) c->SetEnabled(on);
  colliders_.clear();
}

void XM_DamageHandler::Removal() {
  const glm::vec3 position = transform().position();
  const glm::quat rotation = transform().rotation();
  for (const engine::Prefab* effect : deathSpawnObjects)
    if (effect) XM_Utility::Instantiate(effect, position, rotation, nullptr);
  if (myRespawnMode == RespawnMode::DontRespawn)
    XM_Utility::Destroy(&object());
  else
    XM_Utility::Activate(object(), false);
}

void XM_DamageHandler::Revival() {
  XM_Utility::Activate(object(), true);
}

void XM_DamageHandler::OnQuitLevel() {
  XM_Utility::Destroy(&object());
}

void XM_DamageHandler::RemoveBulletHoles() {
  // Collected first: a removal re-parents the child under the pool and so changes the child list.
  std::vector<engine::Object*> holes;
  for (engine::Transform* child : transform().children())
    if (child->object().layer() == 29) holes.push_back(&child->object());
  for (engine::Object* hole : holes) XM_Utility::Destroy(hole);
}

}  // namespace game
