#include "game/autoplay/auto_player.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/transform.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/nav_scene.h"
#include "framework/camera.h"
#include "framework/input.h"
#include "framework/inventory.h"
#include "framework/player_damage_handler.h"
#include "game/autoplay/look_drag.h"
#include "game/autoplay/skull_aim.h"
#include "game/enemies/xm_damage_handler.h"
#include "game/layout/arena_layout.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/game_resources.h"
#include "game/state/combat_tally.h"

namespace game {
namespace {

using engine::Object;

constexpr float kGunPressSeconds = 0.5f;  // a person presses reload or next weapon no faster

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.f;
  return v;
}

float FlatDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(Flat(a - b));
}

// A small generator of its own, so that where the player walks draws nothing from the game's.
std::uint32_t NextRandom(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

framework::InputFrame& Controls(engine::World& world) {
  return world.Service<framework::InputService>().frame;
}

}  // namespace

AutoPlayer::AutoPlayer(engine::World& world, AutoPlayerDef def)
    : world_(world), def_(def), hand_(world), random_(def.seed ? def.seed : 1u) {}

bool AutoPlayer::FindPlayer() {
  if (!parts_.Find(world_)) return false;
  if (!health_)
    if (auto* health = parts_.player->GetComponent<framework::PlayerDamageHandler>())
      health_ = engine::Ref<framework::PlayerDamageHandler>(*health);
  return true;
}

void AutoPlayer::ReleaseControls() {
  framework::InputFrame& controls = Controls(world_);
  controls.move = glm::vec2(0.f);
  controls.fireHeld = false;
  heldLastStep_ = false;
  burstLeft_ = 0.f;
}

// Out: no gun has a round left, loaded or spare. Low: the drawn gun's rounds would not fill its
// magazine twice more.
AmmoNeed AutoPlayer::Need() const {
  const framework::PlayerInventory* inventory = parts_.handler ? parts_.handler->inventory.get() : nullptr;
  const framework::WeaponItem* item = inventory ? inventory->Selected() : nullptr;
  if (!item) return AmmoNeed::None;
  const bool anyRounds =
      std::any_of(inventory->weapons().begin(), inventory->weapons().end(),
                  [&](const auto& w) { return w.loaded > 0 || inventory->AmmoCount(w.ammo) > 0; });
  if (!anyRounds) return AmmoNeed::Out;
  return item->loaded + inventory->AmmoCount(item->ammo) < 2 * item->magazine ? AmmoNeed::Low
                                                                              : AmmoNeed::None;
}

void AutoPlayer::BeforeStep(float dt) {
  const bool found = FindPlayer();
  const framework::PlayerDamageHandler* health = health_.get();
  const bool alive = found && !(health && health->isDead());
  const AmmoNeed need = alive ? Need() : AmmoNeed::None;
  outOfRoundsFor_ = need == AmmoNeed::Out ? outOfRoundsFor_ + dt : 0.f;
  hand_.BeforeStep(dt, need);
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  if (!ui || !found) return;
  if (ScreenHand::ScreenUp(*ui) || (health && health->isDead())) {
    ReleaseControls();
    return;
  }
  sinceGunPress_ += dt;
  const Object* pivot = parts_.look->cameraPivot.get();
  const glm::vec3 eye = pivot ? pivot->transform().position() : parts_.player->transform().position();
  const glm::vec3 facing = pivot ? pivot->transform().forward() : parts_.player->transform().forward();

  // With no rounds left nothing is worth aiming at; it walks on, for the offers of the next screens.
  clock_ += dt;
  sinceKill_ += dt;
  if (const int kills = CombatTally::Of(world_).kills; kills != killsCounted_) {
    killsCounted_ = kills;
    sinceKill_ = 0.f;
  }
  MarkSeen(eye, facing, dt);
  // Every ammunition crate in view is worth its few rounds: the level takes back the ones left whole.
  const Sight sight = need == AmmoNeed::Out ? Sight{} : LookAround(eye, facing, true);
  target_ = sight.object ? sight.object->ref() : engine::Ref<Object>();
  // Health lost with nothing in sight: the shot came from behind or the side, so turn round.
  const float now = health ? health->currentHealth() : 0.f;
  if (!sight.object && lastHealth_ >= 0.f && now < lastHealth_) searchLeft_ = def_.searchTurnSeconds;
  lastHealth_ = now;

  // Bones clattering close by, out of view: turn to face them before they strike, even in a fight
  // with one farther off.
  glm::vec3 heard;
  deafFor_ = std::max(0.f, deafFor_ - dt);
  const bool heardClose = deafFor_ <= 0.f && HearCloseBy(eye, heard);
  // Without a round left there is nothing to turn and fight with: get away from it.
  if (heardClose && need == AmmoNeed::Out) {
    RunFrom(heard, dt);
    return;
  }
  const bool heardCloser =
      heardClose && (!sight.object || glm::distance(eye, heard) + 1.f < glm::distance(eye, sight.point));
  heardFor_ = heardCloser ? heardFor_ + dt : 0.f;
  // Heard but still not seen after a look: it is behind a wall or on another floor, so walk there
  // the way the mesh leads instead of staring at the wall; with another enemy in sight, fight that
  // one first.
  if (heardFor_ >= def_.hearTurnSeconds) {
    heardFor_ = 0.f;
    deafFor_ = def_.walkToSoundSeconds;
    if (!sight.object) WalkTo(heard);
  }
  if (heardCloser && deafFor_ <= 0.f) {
    searchLeft_ = 0.f;
    Trigger(false, dt);
    KeepGunReady(true);
    TurnToward(heard, eye, dt);
    return;
  }
  if (sight.object) {
    searchLeft_ = 0.f;
    KeepOutOfReach(sight, eye, dt);
    Fight(sight, eye, facing, dt);
    CloseInOnUnhurt(sight, dt);
    KeepGunReady(true);
    return;
  }
  Trigger(false, dt);
  KeepGunReady(false);
  sinceLookRound_ += dt;
  // After a kill a person looks round for the next one before walking on.
  const int kills = CombatTally::Of(world_).kills;
  const bool killed = kills != killsSeen_;
  killsSeen_ = kills;
  if (killed || sinceLookRound_ >= def_.lookRoundEverySeconds) {
    sinceLookRound_ = 0.f;
    searchLeft_ = std::max(searchLeft_, 360.f / def_.turnDegreesPerSecond);
  }
  if (searchLeft_ > 0.f) {
    LookRound(dt);
    return;
  }
  Walk(dt);
}

// A cover point searched a while ago may have been taken since: enemies move from point to point.
bool AutoPlayer::Searched(std::size_t node) const {
  return node < searchedAt_.size() && searchedAt_[node] != kNever &&
         clock_ - searchedAt_[node] < def_.searchMemorySeconds;
}

// Half the screen's width as an angle from the middle of the view.
float AutoPlayer::ViewHalfDegrees() const {
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  const framework::Camera* camera = ui ? ui->myMainCamera.get() : nullptr;
  const float verticalHalf = glm::radians((camera ? camera->fieldOfView : 60.f) * 0.5f);
  return glm::degrees(std::atan(std::tan(verticalHalf) * def_.viewAspect));
}

// Cover points on screen with nothing in between count as searched as well: a person looking over a
// part of the arena need not walk there to know no one stands guard there.
void AutoPlayer::MarkSeen(glm::vec3 eye, glm::vec3 facing, float dt) {
  sinceSeenCheck_ += dt;
  if (sinceSeenCheck_ < def_.seenCheckSeconds) return;
  sinceSeenCheck_ = 0.f;
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  engine::PhysicsScene* physics = engine::PhysicsScene::Find(world_);
  if (!ui || !ui->CoverControl || !physics || searchedLevel_ != ui->currentLevelCount) return;
  const auto& nodes = ui->CoverControl->myCoverNodes;
  const float viewHalf = ViewHalfDegrees();
  for (std::size_t i = 0; i < nodes.size() && i < searchedAt_.size(); ++i) {
    if (!nodes[i] || Searched(i)) continue;
    // A spider's back, just above the ground under the point: a low wall hides a spider but not the
    // air above it.
    const glm::vec3 point = Ground(i) + glm::vec3(0.f, def_.lowestBackMetres, 0.f);
    if (glm::distance(eye, point) > def_.searchSightMetres || DegreesOff(facing, eye, point) > viewHalf)
      continue;
    engine::PhysicsHit hit;
    if (!physics->Linecast(eye, point, engine::Physics::DefaultRaycastLayers(), hit, parts_.body.get()))
      searchedAt_[i] = clock_;
  }
}

// The nearest enemy in the camera's view, within sight and with a clear line to it; with none and
// `wantCrates`, the nearest ammunition crate seen the same way.
AutoPlayer::Sight AutoPlayer::LookAround(glm::vec3 eye, glm::vec3 facing, bool wantCrates) {
  Sight nearest;
  engine::PhysicsScene* physics = engine::PhysicsScene::Find(world_);
  if (!physics) return nearest;
  const float viewHalfDegrees = ViewHalfDegrees();
  float nearestDistance = def_.sightMetres;
  for (std::string_view tag : {std::string_view("Enemy"), std::string_view("Crate")}) {
    if (tag == "Crate" && (nearest.object || !wantCrates)) break;
    search_.found.clear();
    world_.FindObjectsWithTag(tag, search_.found);
    for (Object* candidate : search_.found) {
      if (tag == "Crate" && candidate->name() != TemplateNames::CrateGetBullet) continue;
      glm::vec3 point;
      if (!TargetAimPoint(*candidate, point, search_.colliders)) continue;
      const float distance = glm::distance(eye, point);
      if (distance >= nearestDistance) continue;
      if (DegreesOff(facing, eye, point) > viewHalfDegrees) continue;
      glm::vec3 head;
      float headRadius = 0.f;
      const bool hasHead = tag == "Enemy" && SkullAimPoint(*candidate, head, headRadius, search_.colliders);
      const bool headShows = hasHead && ClearLineTo(*physics, eye, head, *candidate, parts_.body.get());
      if (!headShows && !ClearLineTo(*physics, eye, point, *candidate, parts_.body.get())) continue;
      nearest = headShows ? Sight{candidate, head, headRadius * def_.headMargin, true}
                          : Sight{candidate, point, def_.targetRadius, hasHead};
      nearestDistance = distance;
    }
  }
  return nearest;
}

// A skeleton strikes only from close by and runs slower than the player walks: once one comes near,
// step back away from it while firing until it is well out of reach, then stand again, as the
// shots of a player standing still go where they are aimed. A back to a wall slides sideways.
void AutoPlayer::KeepOutOfReach(const Sight& sight, glm::vec3 eye, float dt) {
  framework::InputFrame& controls = Controls(world_);
  const float distance = FlatDistance(eye, sight.object->transform().position());
  // Anything right at the player's feet is stepped away from too: it is below the sights.
  const bool enemy = sight.object->CompareTag("Enemy");
  const bool melee = enemy && sight.head;
  if (!melee || distance >= def_.safeMetres) backingAway_ = false;
  if ((melee && distance < def_.backAwayMetres) || (enemy && distance < def_.underfootMetres))
    backingAway_ = true;
  if (!backingAway_) {
    controls.move = glm::vec2(0.f);
    return;
  }
  const glm::vec3 at = parts_.player->transform().position();
  const glm::vec3 away = Flat(eye - sight.object->transform().position());
  const glm::vec3 forward = glm::normalize(Flat(parts_.player->transform().forward()));
  const glm::vec3 right = glm::normalize(Flat(parts_.player->transform().right()));
  glm::vec3 direction = glm::length(away) > 1e-3f ? glm::normalize(away) : -forward;
  // Backing without getting anywhere: the way back is blocked, so step aside as well.
  sinceBackCheck_ += dt;
  if (sinceBackCheck_ >= 0.5f) {
    if (FlatDistance(at, backCheckAt_) < 0.5f) sideStep_ = sideStep_ == 0.f ? 1.f : -sideStep_;
    backCheckAt_ = at;
    sinceBackCheck_ = 0.f;
  }
  if (sideStep_ != 0.f) direction = glm::normalize(direction + sideStep_ * 1.5f * right);
  controls.move = glm::vec2(glm::dot(direction, right), glm::dot(direction, forward));
}

void AutoPlayer::Fight(const Sight& sight, glm::vec3 eye, glm::vec3 facing, float dt) {
  DragLookToward(world_, *parts_.player, *parts_.look, parts_.mobile.get(), sight.point - eye,
                 def_.turnDegreesPerSecond, dt);
  // The sights, lifted by the recoil so far, must be on the target's body: the farther and smaller it
  // is, the closer the aim has to be.
  const float off = DegreesOff(facing, eye, sight.point);
  const float targetDegrees =
      glm::degrees(std::atan(sight.radius / std::max(glm::distance(eye, sight.point), 0.1f)));
  const float allowed = std::clamp(targetDegrees, def_.minOnTargetDegrees, def_.onTargetDegrees);
  Trigger(off + parts_.handler->recoilPitch() <= allowed, dt);
}

// Bursts: an automatic gun is held for a burst and let go for a pause; the others need a fresh press
// for every shot, so their trigger is let go every other step.
void AutoPlayer::Trigger(bool pull, float dt) {
  bool hold = false;
  if (!pull) {
    burstLeft_ = 0.f;
  } else if (pauseLeft_ > 0.f) {
    pauseLeft_ -= dt;
  } else {
    if (burstLeft_ <= 0.f) burstLeft_ = def_.burstSeconds;
    const framework::Weapon* gun = parts_.handler->CurrentWeapon();
    const bool automatic = gun && gun->def.automatic;
    hold = automatic || !heldLastStep_;
    burstLeft_ -= dt;
    if (burstLeft_ <= 0.f) pauseLeft_ = def_.burstPauseSeconds;
  }
  Controls(world_).fireHeld = hold;
  heldLastStep_ = hold;
}

// The move input that walks the player along `direction`, a flat world direction, whatever way it faces.
glm::vec2 AutoPlayer::MoveAlong(glm::vec3 direction) const {
  const glm::vec3 forward = glm::normalize(Flat(parts_.player->transform().forward()));
  const glm::vec3 right = glm::normalize(Flat(parts_.player->transform().right()));
  return {glm::dot(direction, right), glm::dot(direction, forward)};
}

// Shots that do not tell: the line from the eye is clear, but the rounds strike the edge of a
// gravestone or a sill in front of the target. A person steps closer the way the mesh leads, still
// aiming at it.
void AutoPlayer::CloseInOnUnhurt(const Sight& sight, float dt) {
  const auto* health = sight.object->GetComponent<XM_DamageHandler>();
  const int now = health ? health->currentHealth : 0;
  if (sight.object != unhurtTarget_.get() || now < unhurtHealth_) {
    unhurtTarget_ = sight.object->ref();
    unhurtHealth_ = now;
    unhurtFor_ = 0.f;
    return;
  }
  unhurtFor_ += dt;
  if (unhurtFor_ < def_.unhurtSeconds || backingAway_) return;
  const glm::vec3 there = sight.object->transform().position();
  if (!hasGoal_ || FlatDistance(goal_, there) > 1.f) WalkTo(there);
  sincePath_ += dt;
  const glm::vec3 at = parts_.player->transform().position();
  const glm::vec3 way = Flat(NextCorner() - at);
  if (glm::length(way) < 0.3f) return;
  Controls(world_).move = MoveAlong(glm::normalize(way));
}

// An empty magazine is reloaded from the spare rounds, a gun with none left is put away for the next;
// between fights a magazine that is not full is topped up.
void AutoPlayer::KeepGunReady(bool fighting) {
  framework::PlayerInventory* inventory = parts_.handler->inventory.get();
  const framework::WeaponItem* item = inventory ? inventory->Selected() : nullptr;
  if (!item || parts_.handler->IsReloading() || sinceGunPress_ < kGunPressSeconds) return;
  const int spare = inventory->AmmoCount(item->ammo);
  framework::InputFrame& controls = Controls(world_);
  if (item->loaded == 0 && spare == 0) {
    if (inventory->weapons().size() < 2) return;
    controls.nextWeaponPressed = true;
    sinceGunPress_ = 0.f;
    return;
  }
  const bool reload = item->loaded == 0 || (!fighting && item->loaded < item->magazine);
  if (!reload || spare == 0) return;
  controls.reloadPressed = true;
  sinceGunPress_ = 0.f;
}

// The nearest enemy close enough to be heard moving (footsteps and clattering bones carry a few
// metres, walls or not): its direction and rough distance are what a person hears, not a sight of it.
bool AutoPlayer::HearCloseBy(glm::vec3 eye, glm::vec3& where) {
  search_.found.clear();
  world_.FindObjectsWithTag("Enemy", search_.found);
  float nearest = def_.hearMetres;
  bool heard = false;
  for (const Object* enemy : search_.found) {
    const glm::vec3 at = enemy->transform().position();
    const float distance = glm::distance(at, eye);
    if (distance >= nearest) continue;
    const auto* health = enemy->GetComponent<XM_DamageHandler>();
    if (health && health->isDead()) continue;
    nearest = distance;
    // The sound comes from the body, not the feet: a person looks down at a spider at their feet.
    if (!TargetAimPoint(*enemy, where, search_.colliders)) where = at;
    heard = true;
  }
  return heard;
}

// Walks away from what was heard, the way the mesh leads to a point the other side of the player.
void AutoPlayer::RunFrom(glm::vec3 heard, float dt) {
  const glm::vec3 at = parts_.player->transform().position();
  const glm::vec3 away = Flat(at - heard);
  const glm::vec3 direction =
      glm::length(away) > 1e-3f ? glm::normalize(away) : parts_.player->transform().forward();
  if (!hasGoal_ || glm::dot(Flat(goal_ - at), direction) <= 0.f) WalkTo(at + direction * def_.fleeMetres);
  Walk(dt);
}

// Turns toward what was heard, stepping back from it when it is right there.
void AutoPlayer::TurnToward(glm::vec3 heard, glm::vec3 eye, float dt) {
  const glm::vec3 way = heard - eye;
  Controls(world_).move =
      glm::length(Flat(way)) < def_.backAwayMetres ? glm::vec2(0.f, -1.f) : glm::vec2(0.f);
  if (glm::length(way) < 1e-3f) return;
  DragLookToward(world_, *parts_.player, *parts_.look, parts_.mobile.get(), way, def_.turnDegreesPerSecond,
                 dt);
}

// Stands and turns round on the spot, as a person looking for who is shooting.
void AutoPlayer::LookRound(float dt) {
  searchLeft_ -= dt;
  Controls(world_).move = glm::vec2(0.f);
  const glm::vec3 side = parts_.player->transform().right();
  DragLookToward(world_, *parts_.player, *parts_.look, parts_.mobile.get(), Flat(side),
                 def_.turnDegreesPerSecond * 0.8f, dt);
}

// The ground under a cover point: where enemies stand guard, so where a person goes looking.
glm::vec3 AutoPlayer::Ground(std::size_t node) const {
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  const auto& nodes = ui->CoverControl->myCoverNodes;
  return nodes[node]->transform().position() - glm::vec3(0.f, kCoverPointHeight, 0.f);
}

// Cover points passed close by count as searched, until every one has been or a new level fills
// them again.
void AutoPlayer::MarkSearched(glm::vec3 at) {
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  if (!ui || !ui->CoverControl) return;
  const auto& nodes = ui->CoverControl->myCoverNodes;
  if (searchedLevel_ != ui->currentLevelCount) {
    searchedLevel_ = ui->currentLevelCount;
    searchedAt_.assign(nodes.size(), kNever);
  }
  searchedAt_.resize(nodes.size(), kNever);
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i] && FlatDistance(Ground(i), at) < def_.searchedMetres) searchedAt_[i] = clock_;
}

// The next cover point to search: one of the few nearest not searched yet (its own draw among them),
// so that the whole arena is gone through before any part of it again.
bool AutoPlayer::PickGoal() {
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  if (!ui || !ui->CoverControl) return false;
  const auto& nodes = ui->CoverControl->myCoverNodes;
  const glm::vec3 at = parts_.player->transform().position();
  MarkSearched(at);
  bool anyLeft = false;
  for (std::size_t i = 0; i < searchedAt_.size(); ++i) anyLeft = anyLeft || !Searched(i);
  if (!anyLeft) std::fill(searchedAt_.begin(), searchedAt_.end(), kNever);
  constexpr std::size_t kChoices = 3;
  std::array<std::size_t, kChoices> nearest{};
  std::size_t found = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i] || Searched(i) || FlatDistance(Ground(i), at) < def_.searchedMetres) continue;
    // Insertion into the few nearest, kept in order.
    std::size_t slot = std::min(found, kChoices);
    while (slot > 0 && FlatDistance(Ground(nearest[slot - 1]), at) > FlatDistance(Ground(i), at)) {
      if (slot < kChoices) nearest[slot] = nearest[slot - 1];
      --slot;
    }
    if (slot < kChoices) nearest[slot] = i;
    found = std::min(found + 1, kChoices);
  }
  if (found == 0) return false;
  if (sinceKill_ >= def_.wanderAfterSeconds && NextRandom(random_) % 2 == 0 && PickWanderGoal(nodes.size()))
    return true;
  goal_ = Ground(nearest[NextRandom(random_) % found]);
  hasGoal_ = true;
  cornerCount_ = 0;
  closest_ = FlatDistance(goal_, at);
  stuckFor_ = 0.f;
  return true;
}

// Makes `where`, a point of the arena, the goal, on the ground the mesh leads to.
void AutoPlayer::WalkTo(glm::vec3 where) {
  goal_ = where;
  if (engine::NavScene* nav = engine::NavScene::Find(world_))
    if (engine::NavQuery* query = nav->query()) {
      glm::vec3 onMesh;
      if (query->SamplePosition(where, 3.f, onMesh)) goal_ = onMesh;
    }
  hasGoal_ = true;
  cornerCount_ = 0;
  closest_ = FlatDistance(goal_, parts_.player->transform().position());
  stuckFor_ = 0.f;
}

// Long without finding anyone, the last enemies may stand between the cover points: any spot of
// the mesh round a cover point drawn from the whole arena, as a person roams the parts of the map
// they have not looked into.
bool AutoPlayer::PickWanderGoal(std::size_t nodeCount) {
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  if (!ui || !ui->CoverControl) return false;
  engine::NavScene* nav = engine::NavScene::Find(world_);
  engine::NavQuery* query = nav ? nav->query() : nullptr;
  if (!query || nodeCount == 0) return false;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::size_t node = NextRandom(random_) % nodeCount;
    if (!ui->CoverControl->myCoverNodes[node]) continue;
    const float angle = float(NextRandom(random_) % 360u) * 3.14159265f / 180.f;
    const float reach = float(NextRandom(random_) % 100u) / 100.f * def_.wanderMetres;
    const glm::vec3 spot = Ground(node) + reach * glm::vec3(std::cos(angle), 0.f, std::sin(angle));
    glm::vec3 onMesh;
    if (!query->SamplePosition(spot, 2.f, onMesh)) continue;
    WalkTo(onMesh);
    return true;
  }
  return false;
}

void AutoPlayer::MarkGoalSearched() {
  const XM_GameUI* ui = XM_GameUI::Instance.get();
  if (!ui || !ui->CoverControl) return;
  const auto& nodes = ui->CoverControl->myCoverNodes;
  for (std::size_t i = 0; i < searchedAt_.size() && i < nodes.size(); ++i)
    if (nodes[i] && FlatDistance(Ground(i), goal_) < 0.01f) searchedAt_[i] = clock_;
}

// The corner of the way to the goal to walk to now, asking the mesh for the way again now and then.
glm::vec3 AutoPlayer::NextCorner() {
  const glm::vec3 at = parts_.player->transform().position();
  engine::NavScene* nav = engine::NavScene::Find(world_);
  engine::NavQuery* query = nav ? nav->query() : nullptr;
  if (query && (cornerCount_ == 0 || sincePath_ >= def_.repathSeconds)) {
    sincePath_ = 0.f;
    const engine::PathResult path = query->FindPath(at, goal_, std::span<glm::vec3>(corners_));
    cornerCount_ = path.cornerCount;
    corner_ = cornerCount_ > 1 ? 1 : 0;
  }
  if (cornerCount_ == 0) return goal_;
  while (corner_ + 1 < cornerCount_ && FlatDistance(at, corners_[std::size_t(corner_)]) < def_.waypointMetres)
    ++corner_;
  return corners_[std::size_t(corner_)];
}

// A glance at the minimap: the nearest mark on it becomes the goal, the way the mesh leads there.
// A mark that moved little keeps the way already found, so that getting stuck on the way shows.
bool AutoPlayer::FollowMiniMap() {
  const MiniMap* map = MiniMap::Shown(world_);
  if (!map || mapRestLeft_ > 0.f) return false;
  map->Read(blips_);
  if (blips_.empty()) return false;
  // The mark followed so far while it is still on the map, so as not to turn from one to another
  // as their distances change on the way; else the nearest.
  const engine::Transform& at = parts_.player->transform();
  glm::vec3 mark = MiniMap::WorldPoint(at, blips_.front().offset);
  if (hasGoal_ && followingMap_) {
    float closest = def_.sameMarkMetres;
    for (const MiniMapBlip& blip : blips_) {
      const glm::vec3 point = MiniMap::WorldPoint(at, blip.offset);
      if (const float moved = FlatDistance(point, goal_); moved < closest) {
        closest = moved;
        mark = point;
      }
    }
  }
  if (hasGoal_ && followingMap_ && FlatDistance(mark, goal_) < def_.mapMovedMetres) return true;
  WalkTo(mark);
  followingMap_ = true;
  return true;
}

void AutoPlayer::Walk(float dt) {
  framework::InputFrame& controls = Controls(world_);
  sinceMapCheck_ += dt;
  mapRestLeft_ = std::max(0.f, mapRestLeft_ - dt);
  if (sinceMapCheck_ >= def_.mapCheckSeconds) {
    sinceMapCheck_ = 0.f;
    FollowMiniMap();
  }
  if (!hasGoal_) followingMap_ = false;
  if (!hasGoal_ && !PickGoal()) {
    controls.move = glm::vec2(0.f);
    return;
  }
  sincePath_ += dt;
  const glm::vec3 at = parts_.player->transform().position();
  MarkSearched(at);
  if (FlatDistance(at, goal_) < def_.waypointMetres) {
    hasGoal_ = false;
    deafFor_ = 0.f;  // there: what it walked to, if heard, was heard from here
    // At the minimap's mark with nothing in sight: the enemy is behind something low. Look from
    // another side of it before the map leads here again.
    if (followingMap_) {
      followingMap_ = false;
      orbit_ += 1;
      const float angle = 2.1f * float(orbit_);
      WalkTo(goal_ + def_.orbitMetres * glm::vec3(std::cos(angle), 0.f, std::sin(angle)));
      mapRestLeft_ = std::max(mapRestLeft_, def_.orbitSeconds);
    }
    controls.move = glm::vec2(0.f);
    return;
  }
  const glm::vec3 way = Flat(NextCorner() - at);
  if (glm::length(way) < 1e-4f) {
    hasGoal_ = false;
    return;
  }
  const glm::vec3 direction = glm::normalize(way);
  DragLookToward(world_, *parts_.player, *parts_.look, parts_.mobile.get(), direction,
                 def_.walkTurnDegreesPerSecond, dt);
  controls.move = MoveAlong(direction);

  // Walking without coming closer to the goal, or without leaving the spot (a goal that moves, a
  // mark on the minimap, may not come closer for a while): a wall or another body is in the way, or
  // the way leads round in circles, so go somewhere else.
  stuckFor_ += dt;
  stillFor_ += dt;
  if (FlatDistance(at, movedFrom_) > 0.5f) {
    movedFrom_ = at;
    stillFor_ = 0.f;
  }
  const float left = FlatDistance(at, goal_);
  if (left < closest_ - 0.5f) {
    closest_ = left;
    stuckFor_ = 0.f;
  }
  if (stuckFor_ >= def_.stuckSeconds || stillFor_ >= def_.stuckSeconds) {
    stillFor_ = 0.f;
    // A goal it cannot reach counts as searched, so that it is not picked again and again.
    hasGoal_ = false;
    MarkGoalSearched();
    controls.jumpPressed = true;
    // The way to the minimap's mark is blocked: search elsewhere for a while.
    if (followingMap_) mapRestLeft_ = def_.mapRestSeconds;
  }
}

}  // namespace game
