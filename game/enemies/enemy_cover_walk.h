#pragma once
// EnemyCoverWalk: what the skeleton and the spider do alike while they move between cover nodes: the
// eye point and the clear-line test, the guard walk under the cover control's picking token, node
// picking and the two node-release routines, and the random walkable point. Not here: states,
// animation and the reactions to hits, death and game over (EnemyAI, SpiderAI).
//
// Holding nodes. An enemy holds at most two nodes: the one it stands on (`currentCoverNodeID`, taken
// for it by the spawner and read from its parent's name) and the one it walks to
// (`currentTargetCoverNodeID`, taken by its own pick); −1 is none. Both start at none, an index is
// set only for a node this enemy claimed, and it goes back to none the moment the node is freed, so
// a stale index can never free a node another enemy has claimed since.
//
// The picking token is given back on every path that gives up choosing: a claim, the fall-back to a
// random point, death, game over, leaving the guarding state and switching off. No other enemy waits on it
// for ever.
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/layout/xm_cover_control.h"

namespace engine::anim {
class Animator;
}  // namespace engine::anim

namespace engine {
class NavMeshAgent;
}

namespace game {

class XM_DamageHandler;
class XM_AIShooter;

class EnemyCoverWalk : public engine::Component {
 public:
  glm::vec3 myTargetPos{0.f};
  engine::Ref<engine::NavMeshAgent> myAgent;
  engine::Ref<XM_CoverControl> CoverControl;
  int coverNodesCount = 0;
  int currentCoverNodeID = -1;
  int currentTargetCoverNodeID = -1;
  // The head (set per template); the eye point is 0.4 above it.
  engine::Ref<engine::Object> myHeadTransform;
  bool isDie = false;
  bool isGameOver = false;
  bool hasFindPlayer = false;
  bool isWalking = false;
  engine::Ref<engine::Object> m_Player;
  engine::Ref<engine::Object> EnemyMiniMap;  // the enemy's marker on the minimap (set per template)
  // Gathered on every enable; the animator may sit on a descendant.
  engine::Ref<engine::anim::Animator> myAnimator;
  engine::Ref<XM_DamageHandler> myDamageHandler;
  engine::Ref<XM_AIShooter> myAIShooter;
  int myMaxHealth = 100, myCurrentHealth = 100;  // copies of the damage handler's, not read

  // The player (tagged "Player"), looked up on first use and kept.
  engine::Object* myPlayer();
  glm::vec3 EyePoint() const;
  // Sets hasFindPlayer; the moment it turns true, the aids hear that this enemy spotted the player.
  void NoticePlayer();
  // No collider on the "Default" or "Enemy" layers lies on the segment from `from` to the player.
  bool CanShootPlayer(const glm::vec3& from);
  // Squared distance from the enemy to the player, in three dimensions; a huge value without one.
  float PlayerDistanceSqrd();
  // The state check's closeness tests: the player alive, within `attackDistSqrd` (or else within
  // `traceDistSqrd`), both inclusive, with a clear line from the eye point.
  enum class Closeness { Far, Attack, Trace };
  Closeness CheckCloseness(float attackDistSqrd, float traceDistSqrd);
  // Whether `toTarget` lies within `halfAngleDegrees` of `forward` (inclusive).
  static bool WithinViewCone(const glm::vec3& forward, const glm::vec3& toTarget, float halfAngleDegrees);
  // Places the enemy on a random free node; nothing in the game calls it.
  void OnPickUpBornCoverPos();
  bool HoldsPickingToken() const { return holdsPickingToken_; }

  // A random point within `range` of `centre` on the navigation mesh: false after 30 misses.
  static bool RandomWalkablePoint(const glm::vec3& centre, float range, glm::vec3& found);
  // A random point in the shell between `innerRadius` and `range` around `centre`; the centre, with
  // an error, when the inner radius is not between a tenth and nine tenths of the range.
  static glm::vec3 RandomPoint(const glm::vec3& centre, float range, float innerRadius);

 protected:
  // The behaviour's own walk to `myTargetPos`.
  virtual void Walk() = 0;
  // In the guarding state: the guard walk goes on only there (a chase must not pick nodes).
  virtual bool IsGuarding() const = 0;

  // Finds the cover control and counts its nodes, then reads the node the enemy stands on from its
  // parent's name (when the grandparent is "CoverNodeRoot"); holds no node otherwise.
  void GatherCover();
  // The agent, damage handler, shooter and animator of this enemy.
  void Gather();
  void RefreshHealthCopies();
  // Going back to the pool: the agent on again, full health, the minimap marker hidden.
  void ReadyForNextLife();
  // The animator's parameters by id; nothing without an animator.
  void SetBool(int id, bool value);
  void SetFloat(int id, float value);
  void SetTrigger(int id);
  // The routines the behaviours start by these names.
  engine::Routine GuardMove();
  engine::Routine UnoccupiedCurrentCoverNode();
  engine::Routine UnoccupiedAllCoverNode();
  void StartGuardMove();
  void StartUnoccupiedAllCoverNode();
  // Ends the guard walk and gives the picking token back if this enemy holds it.
  void StopGuardMove();
  void GiveBackPickingToken();
  // The enemy's position: where its agent stands it.
  glm::vec3 Position() const;
  // A guard walk has arrived: within 0.1 m of `myTargetPos` across the ground (height ignored), or
  // the agent stands at the nearest point of the mesh it could reach.
  bool HasArrived() const;
  // Runs the agent at `target`; a target off the mesh (the player on a ledge the mesh does not
  // reach) is replaced by the nearest mesh point within a few metres, else the agent keeps going
  // where it went.
  void ChaseTo(const glm::vec3& target);
  // Turns the enemy towards `point` about its vertical axis (the agent keeps that facing).
  void FacePoint(const glm::vec3& point);

  void OnDisable() override;

 private:
  bool TryPickTargetCoverNode();
  // Frees the node at `id` if it is occupied and the enemy stands more than 1 unit from it; true
  // when it is free afterwards (or `id` names none).
  bool ReleaseWhenLeft(int id);
  bool StopsGuarding() const { return isDie || isGameOver || !IsGuarding(); }
  XM_CoverNode* Node(int id) const;
  // A free node drawn uniformly (the caller checked validNodeCount), or −1.
  int DrawFreeNode() const;
  // Before a new pick: a target reached but not yet taken as the current node becomes the current
  // one, and the node left behind is freed, so that the new pick cannot orphan either of them.
  void AdoptReachedTarget();

  bool holdsPickingToken_ = false;
};

}  // namespace game
