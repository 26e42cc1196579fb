#pragma once
// EnemyAI: the skeleton warrior's behaviour. Unaware, it walks from cover node to cover node; it
// notices the player by sight, by closeness with a clear line or by a hit, then chases and attacks;
// it idles while the player is dead, chases again once after a revival, freezes at game over and
// reports its death to the level controller. A state value plus six timed routines. Not here: the
// attack itself (the attack clip fires the shooter) and the cover walk it shares with the spider.
#include "engine/core/prefab.h"
#include "engine/core/routine.h"
#include "game/enemies/enemy_cover_walk.h"

namespace game {

class EnemyAI : public EnemyCoverWalk {
 public:
  enum class CurrentState {
    None = 0,
    Guard = 1,
    Trace = 2,
    Attack = 3,
    PlayerDie = 4,
    Die = 5,
    PlayerReborn = 6
  };

  CurrentState myCurrentState = CurrentState::Guard;
  bool hasFirstOnEnable = false;
  bool isRunning = false;  // set when a run starts; nothing reads it
  bool hasSetPlayerRebornState = false;

  int viewAngle = 170;  // degrees, the full width of the view cone
  int viewRange = 30;   // metres
  int viewRangeSqrd = 0;
  float attackDist = 2.8f;
  float attackDistSqrd = 0.f;
  float traceDist = 8.f;
  float traceDistSqrd = 0.f;
  float walkSpeed = 1.5f;  // metres per second
  float runSpeed = 3.f;
  float chaseStoppingDistance = 2.5f;  // the agent's reach while chasing; a walk reaches its goal

  const engine::Prefab* EnemyDieAniPrefab = nullptr;  // the death replacement (set per template)

  // Animator parameter identifiers, computed on enable.
  int isDeadID = 0, isDanceID = 0, isRunID = 0, isAttackID = 0, isIdleID = 0, isWaitAttackID = 0,
      isGetHitID = 0, isWalkID = 0;

  void DoDamageMessage();
  void DoDieMessage();
  void OnGameOver();
  // Called by the death clip: half the time the body is swapped for the death replacement.
  void EnemyDieAni();
  ENGINE_MESSAGES(ENGINE_MESSAGE(EnemyAI, DoDamageMessage), ENGINE_MESSAGE(EnemyAI, DoDieMessage),
                  ENGINE_MESSAGE(EnemyAI, EnemyDieAni))

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Walk() override;
  bool IsGuarding() const override { return myCurrentState == CurrentState::Guard; }

 private:
  void Run();
  // The None pass: the agent stopped and every motion parameter back to idle.
  void StandIdle();
  bool SeesPlayer();
  engine::Routine FindPlayer();
  engine::Routine CheckAIAction();
  engine::Routine DoAIAction();
  engine::Routine ActOn(CurrentState state);
};

}  // namespace game
