#pragma once
// Navigation agents on a NavMesh (Detour's dtCrowd): destinations, steering with optional local
// avoidance, stopping distance, stop/resume, teleport, and a facing that turns towards the motion.
// Plain ids, no scene objects: the agent component reads Position and Forward back every frame.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class dtCrowd;
class dtNavMeshQuery;

namespace engine {

class NavMesh;

// Opaque handle of an agent: {slot + 1, generation}; zero is "no agent" (IsNull). Whether the agent
// is still in its crowd is Crowd::IsValid.
struct AgentId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  bool IsNull() const { return index == 0; }
  explicit operator bool() const { return !IsNull(); }  // set, which is not the same as still there
  friend bool operator==(const AgentId&, const AgentId&) = default;
};

struct AgentDef {
  float radius = 0.4f;            // metres
  float height = 1.8f;            // metres
  float speed = 3.5f;             // metres per second, top speed
  float acceleration = 8.0f;      // metres per second squared
  float stoppingDistance = 0.0f;  // metres of path left at which the agent has arrived and brakes
  bool avoidance = true;          // steer around other agents (when the crowd's switch is on too)
  float turningSpeed = 120.0f;    // degrees per second the facing turns towards the motion
  glm::vec3 forward{0, 0, 1};     // initial facing (horizontal)
};

struct CrowdDef {
  int maxAgents = 64;
  float maxAgentRadius = 0.6f;  // metres; larger agents are refused
  int planningNodes = 2048;     // search nodes of SetDestinationNow's path queries
};

// How a path planned at once ended.
enum class PathStatus {
  Complete,  // reaches the destination
  Partial,   // the destination is unreachable: the path ends at the nearest reachable point
  Invalid,   // no path: the agent or the destination is off the mesh; the agent keeps what it did
};

class Crowd {
 public:
  // The mesh must outlive the crowd.
  explicit Crowd(const NavMesh& mesh, const CrowdDef& def = {});
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // Whether the crowd could be made on its mesh; a crowd that is not ready takes no agents.
  bool IsReady() const { return crowd_ != nullptr; }

  // Places an agent on the mesh near `position` (feet). Invalid id, with a log line, when the point
  // is off the mesh, the crowd is full or the agent is too large.
  AgentId AddAgent(glm::vec3 position, const AgentDef& def = {});
  void Remove(AgentId id);
  // Whether the agent is still in this crowd (a removed agent's id goes stale).
  bool IsValid(AgentId id) const;
  int AgentCount() const { return liveCount_; }

  // Walks to the mesh point nearest `target`. False when no mesh point is near it (the agent then
  // keeps what it was doing). A target on an unreachable part of the mesh gives a partial path.
  bool SetDestination(AgentId id, glm::vec3 target);
  // The same, but the whole path is searched now (one complete path query) instead of Detour's
  // background search, which spends at most a small budget a frame on all agents together: the
  // agent follows the new path from the next update, and the caller learns at once whether the
  // destination is reachable. For agents that re-path often towards a moving target.
  PathStatus SetDestinationNow(AgentId id, glm::vec3 target);
  // Brakes to a halt and keeps the destination and path; Resume walks on towards it.
  void Stop(AgentId id);
  void Resume(AgentId id);
  bool IsStopped(AgentId id) const;
  void SetSpeed(AgentId id, float speed);
  // Takes effect for the current destination too: the agent arrives (and brakes) by the new reach.
  void SetStoppingDistance(AgentId id, float metres);
  // Turns the agent's facing to the horizontal part of `direction` at once; moving turns it on.
  void SetForward(AgentId id, glm::vec3 direction);
  // Moves the agent to the mesh point nearest `position` at once, keeping its destination.
  bool Teleport(AgentId id, glm::vec3 position);

  // Advances every agent by dt seconds of game time (0 or less: nothing moves). Allocates nothing.
  void Update(float dt);

  glm::vec3 Position(AgentId id) const;  // feet, on the mesh
  glm::vec3 Velocity(AgentId id) const;  // metres per second
  glm::vec3 Forward(AgentId id) const;   // unit, horizontal
  bool HasDestination(AgentId id) const;
  // Within its stopping distance of the destination (5 cm when that is 0); the agent then brakes
  // to a halt, which with the default braking ends inside that distance.
  bool HasArrived(AgentId id) const;
  bool IsPathPartial(AgentId id) const;
  // Metres along the path to the destination; 0 without one; the straight distance while the path
  // is still being searched.
  float RemainingDistance(AgentId id) const;

  // The crowd-wide avoidance switch; an agent avoids others only when both it and this are on.
  // Agents never overlap each other either way.
  void SetAvoidanceEnabled(bool enabled);
  bool AvoidanceEnabled() const { return avoidanceEnabled_; }

 private:
  struct AgentState;
  struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const;
  };

  AgentState* Find(AgentId id);
  const AgentState* Find(AgentId id) const;
  void ApplyParams(int index);
  void Request(int index);
  void UpdateArrival(int index, AgentState& agent);
  void UpdateFacing(int index, AgentState& agent, float dt);

  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;    // for RemainingDistance's straight paths
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> planner_;  // for SetDestinationNow's searches
  std::unique_ptr<float[]> corners_;
  std::unique_ptr<std::uint32_t[]> plannedPath_;  // polygons of the last planned path
  std::vector<AgentState> agents_;
  int liveCount_ = 0;
  bool avoidanceEnabled_ = true;
  float maxAgentRadius_ = 0.6f;
};

}  // namespace engine
