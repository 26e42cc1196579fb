#pragma once
// SpiderAI: the spider's behaviour, the skeleton's (EnemyAI) with its own animator parameters, fixed
// speeds, a narrower and longer view that only makes it aware, a slower attack rhythm and an action
// routine that runs on through game over, keeping the spider idle. Not here: the attack itself (the
// attack clip calls XM_SpiderFire) and the cover walk it shares with the skeleton.
#include "engine/core/routine.h"
#include "game/enemies/enemy_cover_walk.h"

namespace game {

class SpiderAI : public EnemyCoverWalk {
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

  static constexpr float kWalkSpeed = 1.5f;  // metres per second
  static constexpr float kRunSpeed = 3.f;
  static constexpr float kRunStoppingDistance = 2.5f;

  CurrentState myCurrentState = CurrentState::Guard;
  bool hasFirstOnEnable = false;
  bool hasSetPlayerRebornState = false;
  bool isDrawGizmos = true;  // editor drawing; the game ignores it

  float attackDist = 2.8f;
  float attackDistSqrd = 0.f;
  float traceDist = 8.f;
  float traceDistSqrd = 0.f;
  float viewAngle = 120.f;  // degrees, the full width of the view cone
  float viewRange = 35.f;   // metres
  float viewRangeSqrd = 0.f;

  // Animator parameter identifiers, computed on enable.
  int canWalkID = 0, isDieID = 0, isHitID = 0, canAttackID = 0, randomAttackID = 0, randomHitID = 0;

  void DoDamageMessage();
  void DoDieMessage();
  void OnGameOver();
  ENGINE_MESSAGES(ENGINE_MESSAGE(SpiderAI, DoDamageMessage), ENGINE_MESSAGE(SpiderAI, DoDieMessage))

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Walk() override;
  bool IsGuarding() const override { return myCurrentState == CurrentState::Guard; }

 private:
  void Run();
  // The None pass: the agent stopped, neither walking nor attacking.
  void StandIdle();
  bool SeesPlayer();
  engine::Routine FindPlayer();
  engine::Routine CheckAIState();
  engine::Routine DoAIAction();
  // 0.2 or 0.7 with equal chance: the attack and hit clip variants.
  static float RandomVariant();
};

}  // namespace game
