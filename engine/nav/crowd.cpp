/*
 * Moves agents over a navigation mesh by pairing each dtCrowd slot with an AgentState at the same
 * index, which holds what Detour does not: the destination, arrival, facing and a generation that
 * makes old ids stale. Public calls resolve an id through Find, change the AgentState, then push
 * the result into Detour through ApplyParams or a move request. Update steps Detour first, then
 * corrects the last stretch and the facing from the new positions and velocities. Path following
 * and velocity steering exclude each other in Detour, so the arrived and approaching flags must
 * change together with the request that matches them.
 */
#include "engine/nav/crowd.h"

#include "engine/core/log.h"
#include "engine/nav/nav_alloc.h"
#include "engine/nav/nav_flags.h"
#include "engine/nav/navmesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Sizes the shared corner buffer, three floats per corner, so 64 corners need 192 floats.
constexpr int kRemainingCorners = 64;       // straight-path corners RemainingDistance follows
constexpr float kArrivalTolerance = 0.05f;  // metres; arrival with a stopping distance of 0
constexpr float kBrakingShare = 0.6f;       // of the acceleration, used for braking (the rest is margin)
constexpr float kTurnMinSpeed = 0.1f;       // m/s; slower motion does not turn the facing
constexpr unsigned char kAvoidanceQuality = 0;
constexpr int kCorridorPolygons = 256;  // dtCrowd's corridor capacity (its maxPathResult)

// The three path-quality flags stay on for every agent. Separation goes off together with obstacle
// avoidance, so an agent that does not avoid others is not pushed sideways by its neighbours'
// separation steering either.
unsigned char UpdateFlags(bool avoid) {
  unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (avoid) flags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  return flags;
}

glm::vec3 ToGlm(const float* v) {
  return {v[0], v[1], v[2]};
}

glm::vec3 Horizontal(glm::vec3 v) {
  return {v.x, 0, v.z};
}

// A horizontal unit vector, or +Z when `v` has no horizontal part.
glm::vec3 Facing(glm::vec3 v) {
  // The length is tested before dividing, so a zero or purely vertical input cannot yield NaN that
  // would then spread into the facing or the requested velocity.
  const glm::vec3 flat = Horizontal(v);
  const float length = glm::length(flat);
  return length > 1e-6f ? flat / length : glm::vec3(0, 0, 1);
}

}  // namespace

// State kept beside the dtCrowd slot of the same index. `destination` and `destinationRef` are the
// mesh point that was asked for, and they survive arrival, when Detour itself holds only a zero
// velocity request.
struct Crowd::AgentState {
  std::uint32_t generation = 1;
  bool live = false;
  AgentDef def;
  bool hasDestination = false;
  dtPolyRef destinationRef = 0;
  glm::vec3 destination{0.0f};
  bool stopped = false;
  bool arrived = false;
  bool approaching = false;  // on the last stretch, steered by velocity (see UpdateArrival)
  glm::vec3 approachGoal{0.0f};
  glm::vec3 forward{0, 0, 1};
};

// Defined here because the header only forward-declares the Detour types. The objects come from
// Detour's own allocation functions, so they must go back through the matching free functions
// rather than `delete`.
void Crowd::CrowdDeleter::operator()(dtCrowd* crowd) const {
  dtFreeCrowd(crowd);
}
void Crowd::QueryDeleter::operator()(dtNavMeshQuery* query) const {
  dtFreeNavMeshQuery(query);
}

// Everything is built in locals and moved into the members only once all of it has succeeded.
// After an early return `crowd_` is null and `agents_` is empty, so Find rejects every id and the
// methods that start with it need no null check of their own.
Crowd::Crowd(const NavMesh& mesh, const CrowdDef& def) : maxAgentRadius_(def.maxAgentRadius) {
  nav::InstallAllocationCounter();
  if (!mesh.HasMesh()) {
    Log::Warning("crowd: the navigation mesh is empty; no agent can be added");
    return;
  }
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> planner(dtAllocNavMeshQuery());
  const int maxAgents = std::max(def.maxAgents, 1);
  // `query_` only looks up nearest polygons and straight paths, which do not use the search node
  // pool, so 64 nodes are enough. `planner_` runs full path searches and gets the configured
  // count, with 64 as its floor.
  if (!crowd || !crowd->init(maxAgents, def.maxAgentRadius, mesh.Detour()) || !query ||
      dtStatusFailed(query->init(mesh.Detour(), 64)) || !planner ||
      dtStatusFailed(planner->init(mesh.Detour(), std::max(def.planningNodes, 64)))) {
    Log::Warningf("crowd: Detour could not set up {} agents; no agent can be added", maxAgents);
    return;
  }
  // Adaptive sampling, 5 directions x 2 rings x 1 refinement: cheap enough for dozens of agents a
  // frame, still smooth when two agents walk head-on.
  dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(kAvoidanceQuality);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(kAvoidanceQuality, &avoidance);
  // Filter 0 is shared by the agents, whose `queryFilterType` is 0, and by the lookups below, so a
  // destination is accepted only on polygons that agents may also walk on.
  crowd->getEditableFilter(0)->setIncludeFlags(nav::kWalkableFlag);
  crowd_ = std::move(crowd);
  query_ = std::move(query);
  planner_ = std::move(planner);
  // Both buffers are allocated once here, so that distance queries and immediate planning can
  // reuse them without allocating.
  corners_ = std::make_unique<float[]>(kRemainingCorners * 3);
  plannedPath_ = std::make_unique<std::uint32_t[]>(kCorridorPolygons);
  // One entry per Detour slot, never resized afterwards, so the pointers Find returns stay valid
  // while the crowd exists.
  agents_.resize(static_cast<std::size_t>(maxAgents));
}

Crowd::~Crowd() = default;

// Slot indices in ids start at 1, so index 1 is `agents_[0]` and an index equal to the size is
// still valid. The generation check rejects an id whose slot has since been given to another
// agent.
Crowd::AgentState* Crowd::Find(AgentId id) {
  if (id.IsNull() || id.index > agents_.size()) return nullptr;
  AgentState& agent = agents_[id.index - 1];
  return agent.live && agent.generation == id.generation ? &agent : nullptr;
}

const Crowd::AgentState* Crowd::Find(AgentId id) const {
  return const_cast<Crowd*>(this)->Find(id);
}

// Detour replaces an agent's whole parameter block, so all of it is rebuilt from AgentState each
// time. Call this after changing the definition, `stopped` or the avoidance switch, or Detour
// keeps steering by the old values.
void Crowd::ApplyParams(int index) {
  const AgentState& agent = agents_[static_cast<std::size_t>(index)];
  dtCrowdAgentParams params{};
  params.radius = agent.def.radius;
  params.height = agent.def.height;
  params.maxAcceleration = agent.def.acceleration;
  // A stopped agent keeps its path and brakes to a halt: Detour steers it at no speed.
  params.maxSpeed = agent.stopped ? 0.0f : agent.def.speed;
  // Both ranges scale with the body: a radius of 0.4 m looks 4.8 m around for neighbours and
  // walls, and up to 12 m ahead when shortening its path.
  params.collisionQueryRange = agent.def.radius * 12.0f;
  params.pathOptimizationRange = agent.def.radius * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = UpdateFlags(agent.def.avoidance && avoidanceEnabled_);
  params.obstacleAvoidanceType = kAvoidanceQuality;
  params.queryFilterType = 0;
  crowd_->updateAgentParameters(index, &params);
}

// The radius test is written as a negation so that NaN is refused too. Detour sizes its neighbour
// grid and its placement search from the maximum radius given at set-up, which is why larger
// agents cannot be let in later.
AgentId Crowd::AddAgent(glm::vec3 position, const AgentDef& def) {
  if (!crowd_) return {};
  if (!(def.radius > 0) || def.radius > maxAgentRadius_) {
    Log::Warningf("crowd: agent radius {} m is outside (0, {}] m; agent not added", def.radius,
                  maxAgentRadius_);
    return {};
  }
  dtCrowdAgentParams params{};
  params.radius = def.radius;
  params.height = def.height;
  const int index = crowd_->addAgent(&position.x, &params);
  if (index < 0) {
    Log::Warningf("crowd: all {} agent slots are taken; agent at ({}, {}, {}) not added", agents_.size(),
                  position.x, position.y, position.z);
    return {};
  }
  // Detour takes a slot even when it finds no polygon near the position, and marks the agent
  // invalid. The slot has to be given back or it would stay occupied without an id.
  if (crowd_->getAgent(index)->state == DT_CROWDAGENT_STATE_INVALID) {
    crowd_->removeAgent(index);
    Log::Warningf("crowd: ({}, {}, {}) is not near the navigation mesh; agent not added", position.x,
                  position.y, position.z);
    return {};
  }
  AgentState& agent = agents_[static_cast<std::size_t>(index)];
  // The generation is carried over the reset. If slot 3 was freed at generation 1, its next agent
  // gets the id {4, 2}, and the old {4, 1} no longer matches.
  const std::uint32_t generation = agent.generation;
  agent = AgentState{};
  agent.generation = generation;
  agent.live = true;
  agent.def = def;
  agent.def.speed = std::max(def.speed, 0.0f);
  agent.forward = Facing(def.forward);
  // Must come after the AgentState is filled, because it reads the definition from there; the
  // block passed to addAgent held only radius and height.
  ApplyParams(index);
  ++liveCount_;
  return {static_cast<std::uint32_t>(index) + 1, generation};
}

// Raising the generation makes every copy of the id stale. A second call with the same id stops at
// Find, so the live count drops only once.
void Crowd::Remove(AgentId id) {
  AgentState* agent = Find(id);
  if (!agent) return;
  crowd_->removeAgent(static_cast<int>(id.index - 1));
  agent->live = false;
  ++agent->generation;
  --liveCount_;
}

bool Crowd::IsValid(AgentId id) const {
  return Find(id) != nullptr;
}

// Hands steering back to path following: the move request replaces any velocity request, and the
// cleared flags let UpdateArrival judge the new approach from the start. `destination` and
// `destinationRef` must be set before the call. The search itself runs during later updates.
void Crowd::Request(int index) {
  AgentState& agent = agents_[static_cast<std::size_t>(index)];
  agent.arrived = false;
  agent.approaching = false;
  crowd_->requestMoveTarget(index, agent.destinationRef, &agent.destination.x);
}

bool Crowd::SetDestination(AgentId id, glm::vec3 target) {
  AgentState* agent = Find(id);
  if (!agent) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  const dtNavMeshQuery& query = *query_;
  query.findNearestPoly(&target.x, crowd_->getQueryHalfExtents(), crowd_->getFilter(0), &ref, nearest);
  // Returning before any field is written leaves the previous destination and movement untouched.
  // The search covers only a box around the target, whose size Detour derives from the maximum
  // agent radius.
  if (!ref) return false;
  agent->hasDestination = true;
  agent->destinationRef = ref;
  agent->destination = ToGlm(nearest);
  Request(static_cast<int>(id.index - 1));
  return true;
}

// Plans with `planner_` and installs the result directly in Detour's agent. The agent's state and
// corridor are written only after a path was found, so each Invalid return leaves its current
// movement alone. A stopped agent takes the path but stays halted until Resume.
PathStatus Crowd::SetDestinationNow(AgentId id, glm::vec3 target) {
  AgentState* agent = Find(id);
  if (!agent) return PathStatus::Invalid;
  const int index = static_cast<int>(id.index - 1);
  dtCrowdAgent& detour = *crowd_->getEditableAgent(index);
  const dtQueryFilter* filter = crowd_->getFilter(0);
  dtPolyRef endRef = 0;
  float end[3];
  planner_->findNearestPoly(&target.x, crowd_->getQueryHalfExtents(), filter, &endRef, end);
  const dtPolyRef startRef = detour.corridor.getFirstPoly();
  if (!endRef || !startRef || detour.state != DT_CROWDAGENT_STATE_WALKING) return PathStatus::Invalid;

  static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "the planned path holds 32-bit polygon refs");
  dtPolyRef* path = plannedPath_.get();
  int count = 0;
  const dtStatus status =
      planner_->findPath(startRef, endRef, detour.npos, end, filter, path, &count, kCorridorPolygons);
  if (dtStatusFailed(status) || count == 0) return PathStatus::Invalid;
  // Comparing the last polygon also catches a path cut off at the buffer's capacity, which ends
  // short of the wanted polygon.
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || path[count - 1] != endRef;
  float goal[3];
  if (partial) {
    // Aim at the point of the last reachable polygon nearest to the wanted end.
    planner_->closestPointOnPoly(path[count - 1], end, goal, nullptr);
  } else {
    dtVcopy(goal, end);
  }

  // What dtCrowd does once its own search for a move request completes.
  detour.corridor.setCorridor(goal, path, count);
  // The cached walls around the agent belong to its former course, so they are dropped and
  // gathered again.
  detour.boundary.reset();
  detour.partial = partial;
  // The target is the polygon where the path really ends, not `endRef`. Detour replans when a
  // short corridor ends on a polygon other than its target, so a partial path would otherwise be
  // searched again and again.
  detour.targetRef = path[count - 1];
  dtVcopy(detour.targetPos, goal);
  // Drops the reference to any background search still queued, and the valid target state below
  // makes the next update follow this corridor instead of waiting for a result.
  detour.targetPathqRef = DT_PATHQ_INVALID;
  detour.targetReplan = false;
  detour.targetReplanTime = 0;
  detour.targetState = DT_CROWDAGENT_TARGET_VALID;

  agent->hasDestination = true;
  // The wanted end is stored even for a partial path, so that a later Request, after a teleport
  // for example, aims at the real destination again.
  agent->destinationRef = endRef;
  agent->destination = ToGlm(end);
  agent->arrived = false;
  agent->approaching = false;
  return partial ? PathStatus::Partial : PathStatus::Complete;
}

void Crowd::Stop(AgentId id) {
  AgentState* agent = Find(id);
  if (!agent || agent->stopped) return;
  agent->stopped = true;
  const int index = static_cast<int>(id.index - 1);
  ApplyParams(index);
  // A velocity request is not limited by the maximum speed of zero, and UpdateArrival skips
  // stopped agents, so the last approach velocity would otherwise stay in force.
  if (agent->approaching) {
    const float halt[3] = {0, 0, 0};
    crowd_->requestMoveVelocity(index, halt);
  }
}

// Needs no new request: an agent on its path regains its maximum speed, and one that was
// approaching gets a fresh velocity from the next UpdateArrival.
void Crowd::Resume(AgentId id) {
  AgentState* agent = Find(id);
  if (!agent || !agent->stopped) return;
  agent->stopped = false;
  ApplyParams(static_cast<int>(id.index - 1));
}

bool Crowd::IsStopped(AgentId id) const {
  const AgentState* agent = Find(id);
  return agent && agent->stopped;
}

void Crowd::SetSpeed(AgentId id, float speed) {
  AgentState* agent = Find(id);
  if (!agent) return;
  // A stopped agent stays halted, since ApplyParams still sends zero; the new speed counts from
  // Resume on.
  agent->def.speed = std::max(speed, 0.0f);
  ApplyParams(static_cast<int>(id.index - 1));
}

void Crowd::SetStoppingDistance(AgentId id, float metres) {
  AgentState* agent = Find(id);
  if (!agent) return;
  agent->def.stoppingDistance = std::max(metres, 0.0f);
  // An arrived agent is held by a zero velocity request; it plans its destination again so that a
  // shorter reach walks it on and a longer one lets it arrive at once.
  if (agent->hasDestination && (agent->arrived || agent->approaching))
    Request(static_cast<int>(id.index - 1));
}

void Crowd::SetForward(AgentId id, glm::vec3 direction) {
  if (AgentState* agent = Find(id)) agent->forward = Facing(direction);
}

bool Crowd::Teleport(AgentId id, glm::vec3 position) {
  AgentState* agent = Find(id);
  if (!agent) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  query_->findNearestPoly(&position.x, crowd_->getQueryHalfExtents(), crowd_->getFilter(0), &ref, nearest);
  if (!ref) {
    Log::Warningf("crowd: teleport target ({}, {}, {}) is not near the navigation mesh; the agent stays",
                  position.x, position.y, position.z);
    return false;
  }
  const int index = static_cast<int>(id.index - 1);
  // What dtCrowd::addAgent does for a new agent, without giving up the slot.
  dtCrowdAgent& detour = *crowd_->getEditableAgent(index);
  // Shrinks the corridor to the single polygon under the new position. Neighbours, corners and
  // velocities are cleared below because they describe the old place.
  detour.corridor.reset(ref, nearest);
  detour.boundary.reset();
  detour.partial = false;
  detour.topologyOptTime = 0;
  detour.targetReplanTime = 0;
  detour.nneis = 0;
  detour.ncorners = 0;
  dtVset(detour.dvel, 0, 0, 0);
  dtVset(detour.nvel, 0, 0, 0);
  dtVset(detour.vel, 0, 0, 0);
  dtVcopy(detour.npos, nearest);
  detour.desiredSpeed = 0;
  detour.state = DT_CROWDAGENT_STATE_WALKING;
  detour.targetState = DT_CROWDAGENT_TARGET_NONE;
  // The reset discarded the path, so a journey still under way has to be requested again from
  // here.
  if (agent->hasDestination && !agent->arrived) Request(index);
  return true;
}

// The last straight stretch is driven here rather than by Detour: Detour slows an agent linearly
// within two radii of its goal, which asks for more deceleration than the agent has (it overshoots)
// and knows no stopping distance. Once the goal is the only corner left and within braking range,
// the agent is steered by velocity along v = sqrt(2 b d), so that it halts just inside its
// stopping distance. Detour still avoids others and keeps the agent on the mesh.
void Crowd::UpdateArrival(int index, AgentState& agent) {
  if (!agent.hasDestination || agent.stopped || agent.arrived) return;
  const dtCrowdAgent& detour = *crowd_->getAgent(index);
  const glm::vec3 position = ToGlm(detour.npos);
  const float deceleration = kBrakingShare * agent.def.acceleration;
  if (!agent.approaching) {
    // With more than one corner left the agent still has to turn, so Detour keeps steering. No
    // corner at all means it is practically on its target, and the corridor's target then serves
    // as the goal.
    if (detour.targetState != DT_CROWDAGENT_TARGET_VALID || detour.ncorners > 1) return;
    // A single corner may also be the start of an off-mesh link rather than the end of the path,
    // and must not be braked for.
    if (detour.ncorners == 1 && !(detour.cornerFlags[0] & DT_STRAIGHTPATH_END)) return;
    const glm::vec3 goal =
        detour.ncorners == 1 ? ToGlm(detour.cornerVerts) : ToGlm(detour.corridor.getTarget());
    // With the default 3.5 m/s and 8 m/s², braking uses 4.8 m/s² and needs 12.25 / 9.6, about 1.28
    // m. The floor of two radii, 0.8 m here, makes slow agents switch before Detour's own slowdown
    // begins.
    const float brakingDistance = agent.def.speed * agent.def.speed / (2 * deceleration);
    const float reach = agent.def.stoppingDistance + std::max(brakingDistance, 2 * agent.def.radius);
    if (glm::distance(position, goal) > reach) return;
    agent.approaching = true;
    agent.approachGoal = goal;
  }
  const float remaining = glm::distance(position, agent.approachGoal);
  if (remaining <= std::max(agent.def.stoppingDistance, kArrivalTolerance)) {
    // The velocity request replaces Detour's move target, so the agent stays put until Request or
    // SetDestinationNow gives it a path again.
    agent.arrived = true;
    agent.approaching = false;
    const float halt[3] = {0, 0, 0};
    crowd_->requestMoveVelocity(index, halt);
    return;
  }
  // Aiming 5 cm inside the stopping distance keeps the agent moving as it crosses the arrival
  // line. With a distance of 2 m it aims at 1.95 m and still does sqrt(9.6 × 0.05), about 0.69
  // m/s, at 2 m; aiming at the line itself would let the speed fade to zero before arrival.
  const float brakeAt = std::max(agent.def.stoppingDistance - kArrivalTolerance, 0.0f);
  const float speed =
      std::min(agent.def.speed, std::sqrt(2 * deceleration * std::max(remaining - brakeAt, 0.0f)));
  const glm::vec3 velocity = Facing(agent.approachGoal - position) * speed;
  crowd_->requestMoveVelocity(index, &velocity.x);
}

// Turns towards the actual velocity, not the desired one, so the facing also follows avoidance.
// Yaw is measured from +Z towards +X, hence the x-before-z arguments and the sine in x.
void Crowd::UpdateFacing(int index, AgentState& agent, float dt) {
  const glm::vec3 velocity = Horizontal(ToGlm(crowd_->getAgent(index)->vel));
  if (glm::length(velocity) < kTurnMinSpeed) return;
  const float current = std::atan2(agent.forward.x, agent.forward.z);
  const float wanted = std::atan2(velocity.x, velocity.z);
  // Wraps the difference to the shorter way round: from 170° to -170° the raw -340° becomes +20°.
  // At 120° per second and a 1/60 s step, 2° of that is turned per update.
  const float turn = std::remainder(wanted - current, 2.0f * std::numbers::pi_v<float>);
  const float maxTurn = glm::radians(agent.def.turningSpeed) * dt;
  const float yaw = current + std::clamp(turn, -maxTurn, maxTurn);
  agent.forward = {std::sin(yaw), 0, std::cos(yaw)};
}

// Detour moves first, so arrival is judged on fresh positions and corners; a velocity requested
// there takes effect in the next update. The negated test also rejects a NaN step.
void Crowd::Update(float dt) {
  if (!crowd_ || !(dt > 0)) return;
  crowd_->update(dt, nullptr);
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    AgentState& agent = agents_[i];
    if (!agent.live) continue;
    UpdateArrival(static_cast<int>(i), agent);
    UpdateFacing(static_cast<int>(i), agent, dt);
  }
}

// A stale id yields the origin, which is also a possible position, so callers that must tell them
// apart ask IsValid.
glm::vec3 Crowd::Position(AgentId id) const {
  return Find(id) ? ToGlm(crowd_->getAgent(static_cast<int>(id.index - 1))->npos) : glm::vec3(0.0f);
}

glm::vec3 Crowd::Velocity(AgentId id) const {
  return Find(id) ? ToGlm(crowd_->getAgent(static_cast<int>(id.index - 1))->vel) : glm::vec3(0.0f);
}

glm::vec3 Crowd::Forward(AgentId id) const {
  const AgentState* agent = Find(id);
  return agent ? agent->forward : glm::vec3(0, 0, 1);
}

bool Crowd::HasDestination(AgentId id) const {
  const AgentState* agent = Find(id);
  return agent && agent->hasDestination;
}

bool Crowd::HasArrived(AgentId id) const {
  const AgentState* agent = Find(id);
  return agent && agent->hasDestination && agent->arrived;
}

bool Crowd::IsPathPartial(AgentId id) const {
  return Find(id) && crowd_->getAgent(static_cast<int>(id.index - 1))->partial;
}

// Picks the measure by steering mode: straight to the approach goal on the last stretch or after
// arrival, straight to the wanted destination while a search is pending, otherwise along the
// corridor's corners. On a partial path the last measure ends where the path ends, not at the
// wanted destination.
float Crowd::RemainingDistance(AgentId id) const {
  const AgentState* agent = Find(id);
  if (!agent || !agent->hasDestination) return 0;
  const dtCrowdAgent& detour = *crowd_->getAgent(static_cast<int>(id.index - 1));
  const glm::vec3 position = ToGlm(detour.npos);
  if (agent->approaching || agent->arrived) return glm::distance(position, agent->approachGoal);
  const dtPathCorridor& corridor = detour.corridor;
  const bool searching = detour.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                         detour.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                         detour.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
  if (searching || corridor.getPathCount() == 0) return glm::distance(position, agent->destination);

  int cornerCount = 0;
  query_->findStraightPath(&position.x, corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                           corners_.get(), nullptr, nullptr, &cornerCount, kRemainingCorners);
  float remaining = 0;
  glm::vec3 from = position;
  // The first corner is the start itself and adds practically nothing. When all corners fit the
  // buffer, the last one is the corridor's target, so the final leg added below is practically
  // zero as well.
  for (int c = 0; c < cornerCount; ++c) {
    const glm::vec3 corner = ToGlm(&corners_[3 * c]);
    remaining += glm::distance(from, corner);
    from = corner;
  }
  // Past the last corner we follow (a very long path), the rest counts as a straight line.
  return remaining + glm::distance(from, ToGlm(corridor.getTarget()));
}

void Crowd::SetAvoidanceEnabled(bool enabled) {
  if (avoidanceEnabled_ == enabled) return;
  avoidanceEnabled_ = enabled;
  // Free slots can be skipped because AddAgent applies the switch when it fills them.
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    if (agents_[i].live) ApplyParams(static_cast<int>(i));
  }
}

}  // namespace engine
