#pragma once
// The automated player of an arena: it walks the navigation mesh from one part of the arena to
// another, looking where it walks, and fights what it sees as a person would: the enemies in the
// camera's view with a clear line to them, the nearest first, aimed at the skull when it shows,
// through the look input at a person's turn speed and fired at in bursts. It hears enemies close by
// (their direction and rough distance, walls or not) and turns to them, or walks away from them with
// no rounds left. It reloads, switches guns when one runs dry, shoots every ammunition crate it sees
// and turns round when the HUD's health drops under fire it cannot see. Its search for the last
// enemies follows the HUD's minimap to the nearest mark it shows, and without one goes over the
// cover points not seen lately. Its screen hand (screen_hand.h) takes the
// offers and presses next and continue.
//
// It feeds the world's Input service between steps; call BeforeStep before each World::Step. It owns
// nothing of the world and must not outlive it.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"
#include "framework/look.h"
#include "framework/weapon_handler.h"
#include "game/autoplay/player_parts.h"
#include "game/autoplay/screen_hand.h"
#include "game/autoplay/turret.h"
#include "game/hud/mini_map.h"

namespace framework {
class PlayerDamageHandler;
}

namespace game {

struct AutoPlayerDef {
  float turnDegreesPerSecond = 300.f;      // a person's fastest turn onto a target
  float walkTurnDegreesPerSecond = 120.f;  // turning to look along the way
  float sightMetres = 45.f;                // farther than this a person makes out no enemy
  float viewAspect = 16.f / 9.f;           // the screen's width over its height, for the view's width
  float onTargetDegrees = 2.5f;            // the trigger is pulled while the aim is this close ...
  float minOnTargetDegrees = 0.3f;         // ... or, for far targets, no closer than this
  float targetRadius = 0.3f;               // metres a target's body spans round its aim point
  float headMargin = 0.8f;                 // share of the skull's radius the aim must fall within
  float burstSeconds = 0.35f;              // a burst of an automatic gun
  float burstPauseSeconds = 0.2f;          // the pause after it, for the recoil to settle
  float backAwayMetres = 4.f;              // a skeleton closer than this is backed away from while firing
  float safeMetres = 4.f;                  // ... until it is this far
  float underfootMetres = 2.f;             // any enemy closer than this is stepped away from
  float hearTurnSeconds = 1.5f;            // heard and turned to this long but not seen: walk there
  float walkToSoundSeconds = 12.f;    // ... for at most this long, or until there, before listening again
  float fleeMetres = 10.f;            // out of rounds, it walks this far from an enemy it hears
  float hearMetres = 5.f;             // an enemy this close is heard moving, seen or not
  float searchSightMetres = 25.f;     // a cover point seen this close, nothing between, is searched
  float searchMemorySeconds = 90.f;   // a cover point searched longer ago than this is searched again
  float wanderAfterSeconds = 40.f;    // this long without a kill, every other goal is anywhere
  float mapCheckSeconds = 2.f;        // with nothing in sight, it glances at the minimap this often
  float mapMovedMetres = 2.f;         // a mark that moved less keeps the way already found
  float sameMarkMetres = 8.f;         // a mark this close to the last one followed is that one
  float orbitMetres = 3.f;            // at a mark with nothing in sight, it looks from this far round it
  float orbitSeconds = 4.f;           // ... walking there this long before the map leads again
  float unhurtSeconds = 5.f;          // firing this long at a target that takes no harm, it closes in
  float mapRestSeconds = 10.f;        // stuck on the way to a mark, it searches elsewhere this long
  float wanderMetres = 8.f;           // ... within this of a cover point
  float lowestBackMetres = 0.25f;     // the height of the lowest enemy's back, for seeing a spot
  float seenCheckSeconds = 0.25f;     // how often it looks over the cover points on screen
  float searchedMetres = 6.f;         // a cover point passed this close counts as searched
  float waypointMetres = 1.2f;        // a way point this close is reached
  float repathSeconds = 1.f;          // how often the way is asked for again
  float stuckSeconds = 3.f;           // walking without getting anywhere this long picks another goal
  float searchTurnSeconds = 1.5f;     // how long it turns round after a hit from out of sight
  float lookRoundEverySeconds = 6.f;  // walking, it stops this often and looks round once
  float strandedSeconds = 60.f;       // out of rounds this long, it gives the arena up
  std::uint32_t seed = 1;             // its own choice of where to go next
};

class AutoPlayer {
 public:
  explicit AutoPlayer(engine::World& world, AutoPlayerDef def = {});

  // Taps the screens, then looks, aims, fires, reloads and walks for the next step of `dt` seconds.
  void BeforeStep(float dt);

  engine::Object* target() const { return target_.get(); }
  // No gun has had a round for `strandedSeconds` and no ammunition came: a person would give the
  // arena up and leave it.
  bool stranded() const { return outOfRoundsFor_ >= def_.strandedSeconds; }
  const ScreenHand& hand() const { return hand_; }

 private:
  struct Sight {
    engine::Object* object = nullptr;
    glm::vec3 point{0.f};
    float radius = 0.f;  // metres the part aimed at spans round its point
    bool head = false;   // it has a skull: a skeleton, which strikes from close by
  };

  bool FindPlayer();
  void ReleaseControls();
  AmmoNeed Need() const;
  Sight LookAround(glm::vec3 eye, glm::vec3 facing, bool wantCrates);
  void KeepOutOfReach(const Sight& sight, glm::vec3 eye, float dt);
  void Fight(const Sight& sight, glm::vec3 eye, glm::vec3 facing, float dt);
  void Trigger(bool pull, float dt);
  void KeepGunReady(bool fighting);
  bool HearCloseBy(glm::vec3 eye, glm::vec3& where);
  void RunFrom(glm::vec3 heard, float dt);
  void TurnToward(glm::vec3 heard, glm::vec3 eye, float dt);
  void LookRound(float dt);
  void Walk(float dt);
  bool PickGoal();
  glm::vec3 Ground(std::size_t node) const;
  void MarkSearched(glm::vec3 at);
  bool Searched(std::size_t node) const;
  float ViewHalfDegrees() const;
  void MarkSeen(glm::vec3 eye, glm::vec3 facing, float dt);
  void MarkGoalSearched();
  void WalkTo(glm::vec3 where);
  bool PickWanderGoal(std::size_t nodeCount);
  bool FollowMiniMap();
  void CloseInOnUnhurt(const Sight& sight, float dt);
  glm::vec2 MoveAlong(glm::vec3 direction) const;
  glm::vec3 NextCorner();

  engine::World& world_;
  AutoPlayerDef def_;
  ScreenHand hand_;
  PlayerParts parts_;
  engine::Ref<framework::PlayerDamageHandler> health_;
  engine::Ref<engine::Object> target_;
  TargetSearch search_;
  // Firing.
  float burstLeft_ = 0.f;
  float pauseLeft_ = 0.f;
  bool heldLastStep_ = false;
  float sinceGunPress_ = 0.f;
  // Backing away from a skeleton.
  bool backingAway_ = false;
  float sinceBackCheck_ = 0.f;
  glm::vec3 backCheckAt_{0.f};
  float sideStep_ = 0.f;  // 0, or the side (+1 right, -1 left) it slides to with its back blocked
  // Hearing.
  float heardFor_ = 0.f;
  float deafFor_ = 0.f;
  // Walking.
  bool hasGoal_ = false;
  glm::vec3 goal_{0.f};
  std::array<glm::vec3, 32> corners_{};
  int cornerCount_ = 0;
  int corner_ = 0;
  float sincePath_ = 0.f;
  float closest_ = 0.f;   // the closest it came to the goal so far (metres)
  float stuckFor_ = 0.f;  // seconds since it last came closer
  glm::vec3 movedFrom_{0.f};
  float stillFor_ = 0.f;  // seconds walking without leaving the spot at movedFrom_
  // Reacting to hits from out of sight.
  float lastHealth_ = -1.f;
  float searchLeft_ = 0.f;
  float sinceLookRound_ = 0.f;
  int killsSeen_ = 0;
  float outOfRoundsFor_ = 0.f;
  static constexpr float kNever = -1.f;
  float sinceKill_ = 0.f;
  int killsCounted_ = 0;
  float clock_ = 0.f;              // seconds of play, for when a cover point was searched
  std::vector<float> searchedAt_;  // by cover point: when it was last passed close by or seen
  int searchedLevel_ = 0;
  float sinceSeenCheck_ = 0.f;
  float sinceMapCheck_ = 0.f;
  float mapRestLeft_ = 0.f;
  bool followingMap_ = false;  // the goal is the minimap's nearest mark
  int orbit_ = 0;              // how many times it went round a mark not in sight
  // Firing at a target that takes no harm.
  engine::Ref<engine::Object> unhurtTarget_;
  int unhurtHealth_ = 0;
  float unhurtFor_ = 0.f;
  std::vector<MiniMapBlip> blips_;
  std::uint32_t random_;
};

}  // namespace game
