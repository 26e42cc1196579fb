/*
 * Three routines run side by side through a life: FindPlayer watches for the player, CheckAIState
 * chooses myCurrentState, and DoAIAction carries that state out. Damage, death and game over
 * arrive as calls from outside and write the same state directly. Since a routine may wake after
 * such a call, isDie and isGameOver are tested again after waits. The hasFirstOnEnable flag keeps
 * the pool's creation enable and disable out of all this.
 */
#include "game/enemies/spider_ai.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "game/enemies/xm_ai_shooter.h"
#include "game/enemies/xm_damage_handler.h"
#include "game/level/xm_game_ui.h"
#include "game/state/xm_data.h"

namespace game {

using engine::anim::Animator;

// --- Enable and disable ----------------------------------------------------------------------------

void SpiderAI::OnEnable() {
  // The pool's creation enable: the copy is switched off at once, and its first life starts later.
  if (!hasFirstOnEnable) return;
  XM_GameUI::OnGameOver.Add<&SpiderAI::OnGameOver>(*this);
  Gather();
  RefreshHealthCopies();
  GatherCover();
  // The distances are squared once here because the checks compare squared distances, which saves
  // a square root each time.
  attackDistSqrd = attackDist * attackDist;
  traceDistSqrd = traceDist * traceDist;
  viewRangeSqrd = viewRange * viewRange;
  canWalkID = Animator::StringToHash("CanWalk");
  isDieID = Animator::StringToHash("IsDie");
  isHitID = Animator::StringToHash("IsHit");
  canAttackID = Animator::StringToHash("CanAttack");
  randomAttackID = Animator::StringToHash("RandomAttack");
  randomHitID = Animator::StringToHash("RandomHit");

  // A reused copy still carries the flags of its last life, so they are all reset before the
  // routines start; DoAIAction reads isDie and the state before its first wait.
  hasFindPlayer = false;
  hasSetPlayerRebornState = false;
  isGameOver = false;
  isDie = false;
  if (engine::NavMeshAgent* agent = myAgent.get()) {
    // Death switches the agent off, so a new life has to switch it on again.
    agent->SetEnabled(true);
    agent->SetStopped(true);
  }
  myCurrentState = CurrentState::Guard;
  if (engine::Object* marker = EnemyMiniMap.get()) marker->SetActive(true);

  StartGuardMove();
  StartRoutine("CheckAIState", CheckAIState());
  StartRoutine("DoAIAction", DoAIAction());
  StartRoutine("FindPlayer", FindPlayer());
}

void SpiderAI::OnDisable() {
  EnemyCoverWalk::OnDisable();
  // The first switch-off belongs to the pool's creation. The matching enable subscribed to nothing
  // and started nothing, so there is nothing to undo, and the flag lets the next enable begin a
  // real life.
  if (!hasFirstOnEnable) {
    hasFirstOnEnable = true;
    return;
  }
  XM_GameUI::OnGameOver.Remove<&SpiderAI::OnGameOver>(*this);
  ReadyForNextLife();
  myCurrentState = CurrentState::Guard;
}

// --- Messages and events ---------------------------------------------------------------------------

void SpiderAI::DoDamageMessage() {
  // A hit on a guarding spider starts the chase at any distance, without the player having been
  // seen. In other states a hit only plays its animation.
  if (myCurrentState == CurrentState::Guard) {
    NoticePlayer();
    myCurrentState = CurrentState::Trace;
    StopRoutine("FindPlayer");
  }
  // The variant is set before the trigger, so it is in place when the hit animation is chosen.
  SetFloat(randomHitID, RandomVariant());
  SetTrigger(isHitID);
}

void SpiderAI::DoDieMessage() {
  if (isDie) return;  // one report per life
  SetTrigger(isDieID);
  // DoAIAction is not stopped here; it ends itself at its next test of isDie.
  StopRoutine("CheckAIState");
  StopRoutine("FindPlayer");
  StopGuardMove();
  if (engine::NavMeshAgent* agent = myAgent.get()) {
    agent->SetStopped(true);
    agent->SetEnabled(false);
  }
  isDie = true;
  myCurrentState = CurrentState::Die;
  if (XM_GameUI* ui = XM_GameUI::Instance.get()) ui->OnSpiderDie();
  if (engine::Object* marker = EnemyMiniMap.get()) marker->SetActive(false);
}

void SpiderAI::OnGameOver() {
  isGameOver = true;
  SetBool(canAttackID, false);
  // CheckAIState quits on isGameOver as soon as it wakes, and DoAIAction tests the flag before it
  // leaves PlayerReborn, so neither puts another state in place of None.
  myCurrentState = CurrentState::None;
  StopGuardMove();
  StandIdle();  // at once, not a frame later: no step and no bite after the game is over
}

// --- Routines --------------------------------------------------------------------------------------

bool SpiderAI::SeesPlayer() {
  engine::Object* player = myPlayer();
  if (!player) return false;
  if (!(PlayerDistanceSqrd() < viewRangeSqrd)) return false;
  // viewAngle is the whole cone, so half of it is allowed to each side: 120 degrees would mean 60
  // left and 60 right. The line to the player is checked last, once range and angle have passed.
  if (!WithinViewCone(transform().forward(), player->transform().position() - Position(), viewAngle * 0.5f))
    return false;
  return CanShootPlayer(EyePoint());
}

engine::Routine SpiderAI::FindPlayer() {
  for (;;) {
    co_await engine::WaitForSeconds(0.2f);
    // The player may have been noticed by closeness or a hit during the wait, which leaves nothing
    // to look for.
    if (isDie || isGameOver || hasFindPlayer) co_return;
    if (SeesPlayer()) {
      // Noticing only makes the spider aware; closeness or a hit starts the chase.
      NoticePlayer();
      StopRoutine("FindPlayer");
      co_return;
    }
  }
}

engine::Routine SpiderAI::CheckAIState() {
  for (;;) {
    co_await engine::WaitForSeconds(0.2f);
    if (isDie || isGameOver) co_return;
    // Closeness outranks everything below: within attack or trace distance the pass ends here, and
    // the player's death or revival is not looked at.
    const Closeness close = CheckCloseness(attackDistSqrd, traceDistSqrd);
    if (close != Closeness::Far) {
      StopRoutine("FindPlayer");
      myCurrentState = close == Closeness::Attack ? CurrentState::Attack : CurrentState::Trace;
      NoticePlayer();
      continue;
    }
    // When no branch applies the state is kept, so a spider already chasing goes on after the
    // player gets beyond trace distance.
    if (!hasFindPlayer) {
      myCurrentState = CurrentState::Guard;
    } else if (XM_Data.isPlayerDie && !XM_Data.isPlayerReborn) {
      myCurrentState = CurrentState::PlayerDie;
    } else if (XM_Data.isPlayerReborn && !hasSetPlayerRebornState) {
      // Taken once per life. Without the flag, a lasting isPlayerReborn would set PlayerReborn
      // again on later passes, after DoAIAction had moved on to Trace.
      hasSetPlayerRebornState = true;
      myCurrentState = CurrentState::PlayerReborn;
    }
  }
}

engine::Routine SpiderAI::DoAIAction() {
  for (;;) {
    if (isDie) co_return;
    switch (myCurrentState) {
      case CurrentState::None:
        StandIdle();
        break;
      case CurrentState::Guard:
        co_await engine::WaitForSeconds(0.2f);
        if (isDie) co_return;
        // On arrival the agent is halted and the walk flag cleared before the next guard move is
        // asked for, so one arrival is handled once.
        if (isWalking && HasArrived()) {
          if (engine::NavMeshAgent* agent = myAgent.get(); agent && agent->isActiveAndEnabled())
            agent->SetStopped(true);
          isWalking = false;
          SetBool(canWalkID, false);
          if (!isGameOver) StartGuardMove();
        }
        break;
      case CurrentState::Trace:
        StartUnoccupiedAllCoverNode();
        // The target is taken before the wait, so Run heads for where the player stood 0.2 seconds
        // earlier.
        if (engine::Object* player = myPlayer()) myTargetPos = player->transform().position();
        SetBool(canAttackID, false);
        SetBool(canWalkID, true);
        co_await engine::WaitForSeconds(0.2f);
        if (isDie) co_return;
        if (!isGameOver) Run();
        break;
      case CurrentState::Attack:
        if (engine::Object* player = myPlayer()) FacePoint(player->transform().position());
        SetBool(canAttackID, true);
        SetBool(canWalkID, false);
        SetFloat(randomAttackID, RandomVariant());
        // The facing and the variant hold for the full 3 seconds; a state set meanwhile is acted
        // on only after that.
        co_await engine::WaitForSeconds(3.f);
        break;
      case CurrentState::PlayerDie:
        co_await engine::WaitForSeconds(0.2f);
        if (isDie) co_return;
        if (engine::NavMeshAgent* agent = myAgent.get()) agent->SetStopped(true);
        SetBool(canAttackID, false);
        break;
      case CurrentState::PlayerReborn:
        co_await engine::WaitForSeconds(0.2f);
        if (isDie) co_return;
        if (isGameOver) break;
        // PlayerDie stopped the agent, so it is released here before the chase resumes; the Trace
        // pass then picks the target.
        if (engine::NavMeshAgent* agent = myAgent.get()) agent->SetStopped(false);
        myCurrentState = CurrentState::Trace;
        break;
      case CurrentState::Die:
        break;
    }
    // Every pass that goes round again yields here. None and Die have no wait of their own and
    // would otherwise loop without end within one frame.
    co_await engine::NextFrame();
  }
}

// --- Moving and animating --------------------------------------------------------------------------

void SpiderAI::Walk() {
  engine::NavMeshAgent* agent = myAgent.get();
  if (!agent) return;
  agent->SetSpeed(kWalkSpeed);
  // Clears the stopping distance a run leaves behind, so a guard walk goes all the way to its
  // point.
  agent->SetStoppingDistance(0.f);
  if (!agent->isActiveAndEnabled()) return;
  agent->SetDestination(myTargetPos);
  agent->SetStopped(false);
  isWalking = true;
  SetBool(canWalkID, true);
}

void SpiderAI::Run() {
  engine::NavMeshAgent* agent = myAgent.get();
  if (!agent) return;
  agent->SetSpeed(kRunSpeed);
  agent->SetStoppingDistance(kRunStoppingDistance);
  // Speed and stopping distance are set even on a disabled agent, but a destination is given only
  // to an active one.
  if (!agent->isActiveAndEnabled()) return;
  ChaseTo(myTargetPos);
  agent->SetStopped(false);
  isWalking = true;
  SetBool(canWalkID, true);
}

void SpiderAI::StandIdle() {
  if (engine::NavMeshAgent* agent = myAgent.get(); agent && agent->isActiveAndEnabled())
    agent->SetStopped(true);
  SetBool(canAttackID, false);
  SetBool(canWalkID, false);
}

float SpiderAI::RandomVariant() {
  // Two variants with even odds: a draw of 0.3 gives 0.2, a draw of 0.5 gives 0.7.
  return engine::Random::value() < 0.5f ? 0.2f : 0.7f;
}

}  // namespace game
