/*
 * Moves an enemy between cover nodes and supplies the sight, distance and steering helpers its
 * behaviour builds on. GatherCover establishes which node is held, then GuardMove waits for the
 * shared picking token, claims a node through TryPickTargetCoverNode and calls the behaviour's
 * Walk. Timed routines free the nodes once the enemy has moved away. A node's occupied flag and
 * the control's validNodeCount change together in every claim and release, since the picks rely on
 * that count. Gather and GatherCover have to run before the rest, at the start of each life.
 */
#include "game/enemies/enemy_cover_walk.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/scene_colliders.h"
#include "game/aids/aid_feed.h"
#include "game/enemies/xm_ai_shooter.h"
#include "game/enemies/xm_damage_handler.h"
#include "game/state/xm_data.h"

namespace game {
namespace {

// Interned when the program starts, so the chase that first asks for it takes nothing from the heap.
const engine::Name kUnoccupiedAllCoverNode{"UnoccupiedAllCoverNode"};
constexpr float kEyeHeight = 0.4f;            // metres above the head
constexpr float kGuardRange = 10.f;           // metres around the enemy for the fall-back point
constexpr float kLeftNodeDistanceSqrd = 1.f;  // beyond 1 m the enemy has left a node
constexpr int kNodeTries = 4;                 // node picks, 1 s apart, before the fall-back
constexpr int kWalkablePointTries = 30;
constexpr float kChaseReachOffMesh = 5.f;  // metres from the player to the mesh point chased instead

// A decimal node index, or −1 when the name is not one.
int NodeIndexOf(std::string_view name) {
  int id = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  // The whole name must be digits: "12" gives 12, while "12a" stops short of the end, "-3" is
  // negative and an empty or overflowing name reports an error, all giving −1.
  if (error != std::errc() || end != name.data() + name.size() || id < 0) return -1;
  return id;
}
}  // namespace

engine::Object* EnemyCoverWalk::myPlayer() {
  // While the reference is empty each call searches again, so a player that appears later is still
  // found.
  if (!m_Player) m_Player = engine::Ref<engine::Object>(world().FindWithTag("Player"));
  return m_Player.get();
}

glm::vec3 EnemyCoverWalk::EyePoint() const {
  const engine::Object* head = myHeadTransform.get();
  const glm::vec3 at = head ? head->transform().position() : transform().position();
  return at + glm::vec3(0.f, kEyeHeight, 0.f);
}

void EnemyCoverWalk::NoticePlayer() {
  // Tested before the flag is set, so callers may repeat the call on every pass and the aids hear
  // of it once until the flag is reset.
  if (!hasFindPlayer) AidFeed::Of(world()).NoteSpotted(object());
  hasFindPlayer = true;
}

bool EnemyCoverWalk::CanShootPlayer(const glm::vec3& from) {
  engine::Object* player = myPlayer();
  if (!player) return false;
  // The mask is built on the first call and kept. Because "Enemy" is in it, another enemy standing
  // in between blocks the line as a wall does.
  static const engine::LayerMaskBits blocking = engine::Layers::GetMask({"Default", "Enemy"});
  return !engine::Physics::Linecast(from, player->transform().position(), blocking);
}

float EnemyCoverWalk::PlayerDistanceSqrd() {
  engine::Object* player = myPlayer();
  // The largest float fails every range test, so callers treat a missing player as one too far
  // away.
  if (!player) return std::numeric_limits<float>::max();
  const glm::vec3 d = player->transform().position() - Position();
  return glm::dot(d, d);
}

glm::vec3 EnemyCoverWalk::Position() const {
  return transform().position();
}

EnemyCoverWalk::Closeness EnemyCoverWalk::CheckCloseness(float attackDistSqrd, float traceDistSqrd) {
  // A dead player counts as far, which keeps the enemy from attacking the body and lets its
  // behaviour turn to its other states.
  if (XM_Data.isPlayerDie) return Closeness::Far;
  const float d2 = PlayerDistanceSqrd();
  // Far needs both limits exceeded, so the test holds whichever of the two is larger. The line
  // test comes last and is spared for distant players.
  if (d2 > attackDistSqrd && d2 > traceDistSqrd) return Closeness::Far;
  if (!CanShootPlayer(EyePoint())) return Closeness::Far;
  return d2 <= attackDistSqrd ? Closeness::Attack : Closeness::Trace;
}

bool EnemyCoverWalk::WithinViewCone(const glm::vec3& forward, const glm::vec3& toTarget,
                                    float halfAngleDegrees) {
  const float lengths = glm::length(forward) * glm::length(toTarget);
  if (lengths <= 0.f) return true;  // standing on the enemy: no direction to be outside of
  // Rounding can push the quotient slightly past 1, for which acos gives NaN; the comparison would
  // then fail for a target straight ahead.
  const float cosine = std::clamp(glm::dot(forward, toTarget) / lengths, -1.f, 1.f);
  // A thousandth of a degree absorbs the rounding of the cosine at the cone's very edge.
  return glm::degrees(std::acos(cosine)) <= halfAngleDegrees + 1e-3f;
}

bool EnemyCoverWalk::HasArrived() const {
  const glm::vec3 d = Position() - myTargetPos;
  // 0.01 is 0.1 m squared: offsets of 0.06 and 0.07 give 0.0085 and count as arrived. This test
  // works without an agent; the agent's own answer covers a goal it can't reach exactly.
  if (d.x * d.x + d.z * d.z <= 0.01f) return true;
  const engine::NavMeshAgent* agent = myAgent.get();
  return agent && agent->isActiveAndEnabled() && agent->hasArrived();
}

void EnemyCoverWalk::ChaseTo(const glm::vec3& target) {
  engine::NavMeshAgent* agent = myAgent.get();
  if (!agent) return;
  // Any status but Invalid is accepted as it is; the search for a nearby mesh point is for a
  // target that gives no path.
  if (agent->SetDestinationNow(target) != engine::PathStatus::Invalid) return;
  glm::vec3 nearest;
  if (engine::Navigation::SamplePosition(target, kChaseReachOffMesh, nearest))
    agent->SetDestinationNow(nearest);
}

void EnemyCoverWalk::FacePoint(const glm::vec3& point) {
  const glm::vec3 direction = point - Position();
  // A point straight above or below gives no heading to turn to.
  if (direction.x == 0.f && direction.z == 0.f) return;
  if (engine::NavMeshAgent* agent = myAgent.get(); agent && agent->isOnNavMesh()) {
    agent->SetForward(direction);
    return;
  }
  // The height is dropped so that the enemy turns without tilting towards a higher or lower point.
  transform().LookAt(Position() + glm::vec3(direction.x, 0.f, direction.z));
}

XM_CoverNode* EnemyCoverWalk::Node(int id) const {
  const XM_CoverControl* control = CoverControl.get();
  // Accepts −1 and indices out of range and answers null, so callers can pass an id that stands
  // for no node.
  if (!control || id < 0 || id >= int(control->myCoverNodes.size())) return nullptr;
  return control->myCoverNodes[std::size_t(id)].get();
}

void EnemyCoverWalk::GatherCover() {
  engine::Object* found = world().FindWithTag("CoverControl");
  CoverControl = engine::Ref<XM_CoverControl>(found ? found->GetComponent<XM_CoverControl>() : nullptr);
  coverNodesCount = CoverControl ? CoverControl->GetCoverNodesLength() : 0;
  // Ids from an earlier life must go first: the early returns below leave the enemy holding
  // nothing, not a node that may belong to another by now.
  currentCoverNodeID = -1;
  currentTargetCoverNodeID = -1;
  const engine::Transform* parent = transform().parent();
  const engine::Transform* grandparent = parent ? parent->parent() : nullptr;
  if (!grandparent || grandparent->object().name() != "CoverNodeRoot") return;
  const std::string& name = parent->object().name();
  const int id = NodeIndexOf(name);
  // With 20 nodes, a parent named "12" gives node 12, while "20" is past the last index 19 and is
  // refused.
  if (id < 0 || id >= coverNodesCount) {
    engine::Log::Warningf("{}: the cover node '{}' is not named by a node index; it holds no node",
                          object().name(), name);
    return;
  }
  currentCoverNodeID = id;
}

// --- The guard walk --------------------------------------------------------------------------------

void EnemyCoverWalk::StartGuardMove() {
  StartRoutine("GuardMove", GuardMove());
}

void EnemyCoverWalk::StopGuardMove() {
  StopRoutine("GuardMove");
  // The routine may be cut off during its wait between two tries, where it still holds the token,
  // so stopping it is not enough.
  GiveBackPickingToken();
}

void EnemyCoverWalk::GiveBackPickingToken() {
  // The control has a single flag that doesn't say whose it is. The enemy's own mark keeps it from
  // clearing a token another enemy has taken, and makes repeated calls harmless.
  if (!holdsPickingToken_) return;
  holdsPickingToken_ = false;
  if (XM_CoverControl* control = CoverControl.get()) control->SetPickingTarget(false);
}

void EnemyCoverWalk::OnDisable() {
  // An enemy switched off in the middle of choosing would otherwise leave the others polling for a
  // token that does not come back.
  GiveBackPickingToken();
}

engine::Routine EnemyCoverWalk::GuardMove() {
  // The random pause spreads out enemies that start together and serves as the rest at a node
  // between walks.
  co_await engine::WaitForSeconds(engine::Random::Range(2.f, 5.f));
  for (;;) {
    while (CoverControl && CoverControl->IsPickingTarget()) {
      if (StopsGuarding()) co_return;
      co_await engine::WaitForSeconds(0.2f);
    }
    if (StopsGuarding()) co_return;
    if (XM_CoverControl* control = CoverControl.get()) {
      // No co_await stands between the last look at the flag and this line, so no other enemy's
      // routine can take the token in between.
      control->SetPickingTarget(true);
      holdsPickingToken_ = true;
    }
    // Up to four tries, each failure followed by 1 s, hold the token for about 4 s at most. These
    // waits also make sure that every round of the outer loop suspends.
    for (int attempt = 0; attempt < kNodeTries; ++attempt) {
      if (TryPickTargetCoverNode()) {
        Walk();
        StopRoutine("GuardMove");
        co_return;
      }
      co_await engine::WaitForSeconds(1.f);
      if (StopsGuarding()) {
        GiveBackPickingToken();
        co_return;
      }
    }
    // No node came free: the others may choose while this enemy looks for a point of its own.
    GiveBackPickingToken();
    glm::vec3 point;
    // If no point is found either, the loop starts over and queues for the token again.
    if (RandomWalkablePoint(Position(), kGuardRange, point)) {
      myTargetPos = point;
      Walk();
      StopRoutine("GuardMove");
      co_return;
    }
  }
}

bool EnemyCoverWalk::TryPickTargetCoverNode() {
  XM_CoverControl* control = CoverControl.get();
  if (!control || control->validNodeCount <= 0 || coverNodesCount <= 0) return false;
  // Drawn before the old node is released, so the enemy can't pick the node it has just come from.
  const int id = DrawFreeNode();
  if (id < 0) return false;
  // Say the enemy holds 3, has reached 5 and draws 8: node 3 is freed, 5 becomes the current node
  // and 8 the target. A free count of 4 goes to 5 and back to 4.
  AdoptReachedTarget();
  XM_CoverNode& node = *Node(id);
  currentTargetCoverNodeID = id;
  node.SetOccupied(true);
  control->validNodeCount -= 1;
  myTargetPos = node.GetPostion();
  // Given back after the claim is recorded, so the next enemy to choose already sees this node as
  // taken.
  GiveBackPickingToken();
  // A release check from the previous walk may still be running; one is enough, and it reads the
  // ids afresh on each pass.
  StopRoutine("UnoccupiedCurrentCoverNode");
  StartRoutine("UnoccupiedCurrentCoverNode", UnoccupiedCurrentCoverNode());
  return true;
}

int EnemyCoverWalk::DrawFreeNode() const {
  // The free count promises a free node, so the draws end; should it ever lie, a scan settles it.
  for (int draw = 0; draw < 64 * coverNodesCount; ++draw) {
    const int drawn = engine::Random::Range(0, coverNodesCount);
    if (XM_CoverNode* node = Node(drawn); node && !node->IsOccupied()) return drawn;
  }
  for (int i = 0; i < coverNodesCount; ++i)
    if (XM_CoverNode* node = Node(i); node && !node->IsOccupied()) return i;
  engine::Log::Warningf("{}: the cover control counts {} free nodes but none is free", object().name(),
                        CoverControl ? CoverControl->validNodeCount : 0);
  return -1;
}

void EnemyCoverWalk::AdoptReachedTarget() {
  // Equal ids mean the release routine has already made the target the current node; freeing it
  // here would give away the node the enemy stands on.
  if (currentTargetCoverNodeID < 0 || currentTargetCoverNodeID == currentCoverNodeID) return;
  if (XM_CoverNode* left = Node(currentCoverNodeID); left && left->IsOccupied()) {
    left->SetOccupied(false);
    CoverControl->validNodeCount += 1;
  }
  currentCoverNodeID = currentTargetCoverNodeID;
}

// --- Releasing nodes -------------------------------------------------------------------------------

bool EnemyCoverWalk::ReleaseWhenLeft(int id) {
  XM_CoverNode* node = Node(id);
  // A node already free must not raise the count a second time. An id of −1 ends here too and
  // counts as released.
  if (!node || !node->IsOccupied()) return true;
  const glm::vec3 d = Position() - node->GetPostion();
  // The distance includes height. At 0.8 m the square is 0.64 and the node is kept; at 1.5 m it is
  // 2.25 and the node is freed.
  if (glm::dot(d, d) <= kLeftNodeDistanceSqrd) return false;
  node->SetOccupied(false);
  CoverControl->validNodeCount += 1;
  return true;
}

engine::Routine EnemyCoverWalk::UnoccupiedCurrentCoverNode() {
  for (;;) {
    co_await engine::WaitForSeconds(1.f);
    if (isDie || isGameOver) co_return;
    if (currentCoverNodeID == -1 || ReleaseWhenLeft(currentCoverNodeID)) {
      // The target becomes the current node as soon as the old one is left, even if the walk is
      // still under way. Both ids then name the same node.
      currentCoverNodeID = currentTargetCoverNodeID;
      StopRoutine("UnoccupiedCurrentCoverNode");
      co_return;
    }
  }
}

void EnemyCoverWalk::StartUnoccupiedAllCoverNode() {
  // One check a second serves the whole chase; a new one starts once the last has ended.
  if (RunningRoutines(kUnoccupiedAllCoverNode) > 0) return;
  StartRoutine(kUnoccupiedAllCoverNode, UnoccupiedAllCoverNode());
}

engine::Routine EnemyCoverWalk::UnoccupiedAllCoverNode() {
  for (;;) {
    co_await engine::WaitForSeconds(1.f);
    if (isDie || isGameOver) co_return;
    // If both ids name node 5, the first call frees it and the second finds it free, so the count
    // rises once and both ids go to −1 in the same pass.
    if (ReleaseWhenLeft(currentCoverNodeID)) currentCoverNodeID = -1;
    if (ReleaseWhenLeft(currentTargetCoverNodeID)) currentTargetCoverNodeID = -1;
    if (currentCoverNodeID == -1 && currentTargetCoverNodeID == -1) {
      StopRoutine("UnoccupiedAllCoverNode");
      co_return;
    }
  }
}

// --- Points ----------------------------------------------------------------------------------------

void EnemyCoverWalk::OnPickUpBornCoverPos() {
  XM_CoverControl* control = CoverControl.get();
  if (!control || control->validNodeCount <= 0) return;
  const int id = DrawFreeNode();
  if (id < 0) return;
  currentTargetCoverNodeID = -1;
  currentCoverNodeID = id;
  XM_CoverNode& node = *Node(id);
  myTargetPos = node.GetPostion();
  // The agent is moved by Warp so that it and the enemy stay together; the transform is set
  // directly if there is no agent or it refuses.
  if (engine::NavMeshAgent* agent = myAgent.get(); !agent || !agent->Warp(myTargetPos))
    transform().SetPosition(myTargetPos);
  node.SetOccupied(true);
  control->validNodeCount -= 1;
  if (engine::Object* marker = EnemyMiniMap.get()) marker->SetActive(true);
}

bool EnemyCoverWalk::RandomWalkablePoint(const glm::vec3& centre, float range, glm::vec3& found) {
  for (int i = 0; i < kWalkablePointTries; ++i) {
    // For a range of 10 the point lies 5 to 10 m out, and the mesh point taken for it may be up to
    // 1 m away from that. The result counts just when the method returns true.
    const glm::vec3 p = RandomPoint(centre, range, range * 0.5f);
    if (engine::Navigation::SamplePosition(p, 1.f, found)) return true;
  }
  return false;
}

glm::vec3 EnemyCoverWalk::RandomPoint(const glm::vec3& centre, float range, float innerRadius) {
  if (innerRadius < range * 0.1f || innerRadius > range * 0.9f) {
    engine::Log::Error("disRange must between 0.1 to 0.9, 0.5 is better");
    return centre;
  }
  // Draws again until a point falls outside the inner ball. At half the range that ball fills an
  // eighth of the volume, so few draws are lost; the bounds above keep the shell from getting too
  // thin to hit.
  for (;;) {
    const glm::vec3 p = centre + range * engine::Random::insideUnitSphere();
    if (glm::distance(centre, p) >= innerRadius) return p;
  }
}

void EnemyCoverWalk::Gather() {
  // A component the enemy lacks leaves its reference empty, and the methods that use these
  // references test them first.
  myAgent = engine::Ref<engine::NavMeshAgent>(object().GetComponent<engine::NavMeshAgent>());
  myDamageHandler = engine::Ref<XM_DamageHandler>(object().GetComponent<XM_DamageHandler>());
  myAIShooter = engine::Ref<XM_AIShooter>(object().GetComponent<XM_AIShooter>());
  myAnimator = engine::Ref<engine::anim::Animator>(object().GetComponentInChildren<engine::anim::Animator>());
}

void EnemyCoverWalk::RefreshHealthCopies() {
  const XM_DamageHandler* handler = myDamageHandler.get();
  if (!handler) return;
  myMaxHealth = handler->maxHealth;
  myCurrentHealth = handler->currentHealth;
}

void EnemyCoverWalk::ReadyForNextLife() {
  if (engine::NavMeshAgent* agent = myAgent.get()) agent->SetEnabled(true);
  // The handler is refilled before the copies are taken, or they would keep the health of the life
  // just ended.
  if (XM_DamageHandler* handler = myDamageHandler.get()) handler->currentHealth = handler->maxHealth;
  RefreshHealthCopies();
  if (engine::Object* marker = EnemyMiniMap.get()) marker->SetActive(false);
}

void EnemyCoverWalk::SetBool(int id, bool value) {
  if (engine::anim::Animator* animator = myAnimator.get()) animator->SetBool(id, value);
}

void EnemyCoverWalk::SetFloat(int id, float value) {
  if (engine::anim::Animator* animator = myAnimator.get()) animator->SetFloat(id, value);
}

void EnemyCoverWalk::SetTrigger(int id) {
  if (engine::anim::Animator* animator = myAnimator.get()) animator->SetTrigger(id);
}

}  // namespace game
