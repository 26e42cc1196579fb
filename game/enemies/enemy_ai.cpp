/*
 * Runs a ground enemy as a state value shared by cooperating routines: FindPlayer and
 * CheckAIAction write the state from sight and distance, and DoAIAction reads it each pass to
 * drive the agent and the animator. Messages for hits, death and game over change the same state
 * from outside. The isDie and isGameOver flags end the action routine, which is why it tests them
 * again after its waits. OnEnable must gather the components and reset the flags before it starts
 * the routines, and OnDisable undoes the subscription and readies the enemy for its next life.
 */
#include "game/enemies/enemy_ai.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "game/enemies/xm_ai_shooter.h"
#include "game/enemies/xm_damage_handler.h"
#include "game/level/xm_game_ui.h"
#include "game/state/xm_data.h"
#include "game/state/xm_utility.h"

namespace game {

using engine::anim::Animator;

// --- Enable and disable ----------------------------------------------------------------------------

void EnemyAI::OnEnable() {
  // The pool's creation enable: the copy is switched off at once, and its first life starts later.
  if (!hasFirstOnEnable) return;
  // Paired with the Remove in OnDisable. Both are skipped in the creation round, so the
  // subscriptions stay balanced.
  XM_GameUI::OnGameOver.Add<&EnemyAI::OnGameOver>(*this);
  Gather();
  GatherCover();
  // Squared limits let the checks compare squared distances without a root: 30 m becomes 900, 2.8
  // m becomes 7.84 and 8 m becomes 64.
  viewRangeSqrd = viewRange * viewRange;
  attackDistSqrd = attackDist * attackDist;
  traceDistSqrd = traceDist * traceDist;
  isDeadID = Animator::StringToHash("IsDead");
  isDanceID = Animator::StringToHash("IsDance");
  isRunID = Animator::StringToHash("IsRun");
  isAttackID = Animator::StringToHash("IsAttack");
  isIdleID = Animator::StringToHash("IsIdle");
  isWaitAttackID = Animator::StringToHash("IsWaitAttack");
  isGetHitID = Animator::StringToHash("IsGetHit");
  isWalkID = Animator::StringToHash("IsWalk");

  isDie = false;
  isGameOver = false;
  if (engine::Object* marker = EnemyMiniMap.get()) marker->SetActive(true);
  if (engine::NavMeshAgent* agent = myAgent.get()) {
    // Death switches the agent off, so a new life has to switch it on. It is held still until Walk
    // or Run gives it somewhere to go.
    agent->SetEnabled(true);
    agent->SetStopped(true);
    // The chase's reach of an earlier life would keep every guard walk from ever arriving.
    agent->SetStoppingDistance(0.f);
  }
  myCurrentState = CurrentState::Guard;
  // Has to follow Gather, which finds the damage handler these numbers are copied from.
  RefreshHealthCopies();
  XM_Data.isPlayerReborn = false;
  XM_Data.isPlayerDie = false;
  isWalking = false;
  isRunning = false;
  hasFindPlayer = false;
  hasSetPlayerRebornState = false;

  // The routines come last because they read the state and the flags reset above; a leftover isDie
  // would end them at their first test.
  StartGuardMove();
  StartRoutine("FindPlayer", FindPlayer());
  StartRoutine("CheckAIAction", CheckAIAction());
  StartRoutine("DoAIAction", DoAIAction());
}

void EnemyAI::OnDisable() {
  EnemyCoverWalk::OnDisable();
  // The first disable belongs to the creation round, in which OnEnable did nothing, so there is
  // nothing to undo. Setting the flag makes the next enable start a real life.
  if (!hasFirstOnEnable) {
    hasFirstOnEnable = true;
    return;
  }
  XM_GameUI::OnGameOver.Remove<&EnemyAI::OnGameOver>(*this);
  ReadyForNextLife();
  myCurrentState = CurrentState::Guard;
}

// --- Messages and events ---------------------------------------------------------------------------

void EnemyAI::DoDamageMessage() {
  if (myCurrentState == CurrentState::Guard) {
    // Without this mark, CheckAIAction would put the enemy back to Guard on its next pass if the
    // player hit it from beyond the trace distance.
    NoticePlayer();
    myCurrentState = CurrentState::Trace;
    StopRoutine("FindPlayer");
  }
  SetTrigger(isGetHitID);
}

void EnemyAI::DoDieMessage() {
  if (isDie) return;  // one report per life
  if (engine::NavMeshAgent* agent = myAgent.get()) {
    // The agent is halted before it is disabled, and the halt is asked for just while it is
    // active.
    if (agent->isActiveAndEnabled()) agent->SetStopped(true);
    agent->SetEnabled(false);
  }
  isDie = true;
  myCurrentState = CurrentState::Die;
  SetTrigger(isDeadID);
  StopRoutine("CheckAIAction");
  StopRoutine("FindPlayer");
  // Also hands back the picking token, in case death came between two tries for a node. DoAIAction
  // is not stopped by name; it leaves by itself when it sees isDie.
  StopGuardMove();
  if (XM_GameUI* ui = XM_GameUI::Instance.get()) ui->OnEnemyDie();
  if (engine::Object* marker = EnemyMiniMap.get()) marker->SetActive(false);
}

void EnemyAI::OnGameOver() {
  isGameOver = true;
  myCurrentState = CurrentState::None;
  StopGuardMove();
  // At once: waiting for the action routine's next pass would leave the agent walking and the
  // attack clip firing meanwhile.
  StandIdle();
}

void EnemyAI::EnemyDieAni() {
  if (engine::Random::Range(0, 2) != 0 || !EnemyDieAniPrefab) return;
  // The replacement takes its place, rotation and parent from the body, so it is created before
  // the body is switched off.
  XM_Utility::Instantiate(EnemyDieAniPrefab, transform().position(), transform().rotation(),
                          transform().parent());
  XM_Utility::Activate(object(), false);
}

// --- Routines --------------------------------------------------------------------------------------

bool EnemyAI::SeesPlayer() {
  engine::Object* player = myPlayer();
  if (!player) return false;
  // Strictly less, so a player at exactly 30 m is not seen. The distance and cone tests come first
  // and spare the line test for a player they already rule out.
  if (!(PlayerDistanceSqrd() < float(viewRangeSqrd))) return false;
  // Half of the full width counts to either side: 170 gives 85 degrees left and right of forward.
  const float halfAngle = float(viewAngle / 2);
  if (!WithinViewCone(transform().forward(), player->transform().position() - Position(), halfAngle))
    return false;
  return CanShootPlayer(EyePoint());
}

engine::Routine EnemyAI::FindPlayer() {
  for (;;) {
    co_await engine::WaitForSeconds(0.2f);
    // Another path, such as a hit or closeness, may have noticed the player during the wait; the
    // search is then over.
    if (isDie || isGameOver || hasFindPlayer) co_return;
    if (SeesPlayer()) {
      myCurrentState = CurrentState::Trace;
      NoticePlayer();
      StopRoutine("FindPlayer");
      co_return;
    }
  }
}

engine::Routine EnemyAI::CheckAIAction() {
  for (;;) {
    co_await engine::WaitForSeconds(0.2f);
    if (isDie) co_return;
    // Closeness ignores the view cone, so a player behind the enemy is noticed too. With a clear
    // line, 5 m gives 25, above 7.84 but within 64, hence Trace; 2.5 m gives 6.25, hence Attack.
    const Closeness close = CheckCloseness(attackDistSqrd, traceDistSqrd);
    if (close != Closeness::Far) {
      StopRoutine("FindPlayer");
      myCurrentState = close == Closeness::Attack ? CurrentState::Attack : CurrentState::Trace;
      NoticePlayer();
      continue;
    }
    // For a far or hidden player the branches are tried in order. If none applies the state stays
    // as it was, which is how a chase goes on beyond the trace distance.
    if (!hasFindPlayer) {
      myCurrentState = CurrentState::Guard;
    } else if (XM_Data.isPlayerDie && !XM_Data.isPlayerReborn) {
      myCurrentState = CurrentState::PlayerDie;
    } else if (XM_Data.isPlayerReborn && !hasSetPlayerRebornState) {
      // Lets the revival through once per life; otherwise every later far pass would set
      // PlayerReborn again.
      hasSetPlayerRebornState = true;
      myCurrentState = CurrentState::PlayerReborn;
    } else if (isGameOver) {
      myCurrentState = CurrentState::None;
    }
  }
}

engine::Routine EnemyAI::DoAIAction() {
  for (;;) {
    if (isGameOver || isDie) co_return;
    switch (myCurrentState) {
      case CurrentState::None:
        StandIdle();
        break;
      case CurrentState::Guard:
        co_await engine::WaitForSeconds(0.2f);
        // Death or game over can arrive while the routine is suspended, and going on would undo
        // the pose they have set.
        if (isGameOver || isDie) co_return;
        // isWalking makes the arrival count once. The new guard walk begins with its own pause, so
        // the enemy idles at the node before it moves on.
        if (isWalking && HasArrived()) {
          if (engine::NavMeshAgent* agent = myAgent.get(); agent && agent->isActiveAndEnabled())
            agent->SetStopped(true);
          isWalking = false;
          SetBool(isWalkID, false);
          SetBool(isRunID, false);
          SetBool(isIdleID, true);
          StartGuardMove();
        }
        break;
      case CurrentState::Trace:
        // A chase needs no cover, so the nodes still held are freed as the enemy gets away from
        // them.
        StartUnoccupiedAllCoverNode();
        // 2.5 m lies inside the 2.8 m attack distance, so an agent that stops here is close enough
        // to attack.
        if (engine::NavMeshAgent* agent = myAgent.get()) agent->SetStoppingDistance(chaseStoppingDistance);
        if (engine::Object* player = myPlayer()) myTargetPos = player->transform().position();
        SetBool(isAttackID, false);
        SetBool(isRunID, true);
        SetBool(isIdleID, false);
        SetBool(isWalkID, false);
        co_await engine::WaitForSeconds(0.2f);
        if (isGameOver || isDie) co_return;
        Run();
        break;
      case CurrentState::Attack:
        if (engine::Object* player = myPlayer()) FacePoint(player->transform().position());
        SetBool(isAttackID, true);
        SetBool(isWaitAttackID, true);
        SetBool(isRunID, false);
        SetBool(isIdleID, false);
        break;
      case CurrentState::PlayerDie:
        co_await engine::WaitForSeconds(0.2f);
        if (isGameOver || isDie) co_return;
        if (engine::NavMeshAgent* agent = myAgent.get()) agent->SetStopped(true);
        SetBool(isIdleID, true);
        SetBool(isRunID, false);
        SetBool(isAttackID, false);
        SetBool(isWalkID, false);
        break;
      case CurrentState::PlayerReborn:
        co_await engine::WaitForSeconds(0.2f);
        if (isGameOver || isDie) co_return;
        if (engine::NavMeshAgent* agent = myAgent.get()) agent->SetStopped(false);
        // The revival is a passing state: it releases the agent and hands over to the chase.
        myCurrentState = CurrentState::Trace;
        break;
      case CurrentState::Die:
        break;
    }
    // Attack and None have no wait of their own; without this one they would loop within a single
    // frame for ever.
    co_await engine::NextFrame();
  }
}

// --- Moving and animating --------------------------------------------------------------------------

void EnemyAI::Walk() {
  engine::NavMeshAgent* agent = myAgent.get();
  if (!agent) return;
  agent->SetSpeed(walkSpeed);
  if (!agent->isActiveAndEnabled()) return;
  agent->SetDestination(myTargetPos);
  agent->SetStopped(false);
  // Set after the destination has been given, so DoAIAction does not test for arrival on a walk
  // that could not start.
  isWalking = true;
  SetBool(isWalkID, true);
  SetBool(isIdleID, false);
}

void EnemyAI::Run() {
  engine::NavMeshAgent* agent = myAgent.get();
  if (!agent) return;
  agent->SetSpeed(runSpeed);
  if (!agent->isActiveAndEnabled()) return;
  // Goes through ChaseTo because the player, unlike a cover node, may stand where the mesh has no
  // point.
  ChaseTo(myTargetPos);
  agent->SetStopped(false);
  isRunning = true;
  SetBool(isRunID, true);
  SetBool(isWalkID, false);
}

void EnemyAI::StandIdle() {
  if (engine::NavMeshAgent* agent = myAgent.get(); agent && agent->isActiveAndEnabled())
    agent->SetStopped(true);
  SetBool(isWalkID, false);
  SetBool(isRunID, false);
  SetBool(isIdleID, true);
  SetBool(isAttackID, false);
  SetBool(isWaitAttackID, false);
}

}  // namespace game
