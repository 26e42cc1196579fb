#pragma once
// Navigation on scene objects: a World's navigation mesh (built from an arena's walkable geometry or
// loaded from its cache), the nearest-point query, and the agent component that walks its object
// along the mesh. The scene is a service of its world. Agents step in the Physics phase, after the
// frame's logic.
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/nav/crowd.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/navmesh.h"

namespace engine {

class World;
class NavMeshAgent;

class NavScene {
 public:
  explicit NavScene(World& world);
  ~NavScene();
  NavScene(const NavScene&) = delete;
  NavScene& operator=(const NavScene&) = delete;

  static NavScene& Of(World& world);
  static NavScene* Find(const World& world);  // without making one

  // Loads the mesh from `cacheFile` (made for `layoutHash`) or builds it from the geometry and
  // rewrites the cache. Agents already walking are put back on the new mesh.
  NavMeshSource LoadOrBuild(const std::filesystem::path& cacheFile, std::uint64_t layoutHash,
                            const NavGeometry& geometry, const NavMeshBuildDef& def = {});
  bool HasMesh() const { return mesh_.HasMesh(); }
  const NavMesh& mesh() const { return mesh_; }
  NavQuery* query() { return query_.get(); }
  Crowd* crowd() { return crowd_.get(); }
  // Every agent steps here; the Physics phase calls it.
  void Step(float deltaTime);

 private:
  World& world_;
  NavMesh mesh_;
  std::unique_ptr<NavQuery> query_;
  std::unique_ptr<Crowd> crowd_;
  // Agents on the mesh; each leaves this list before it goes (disable or destruction).
  std::vector<NavMeshAgent*> agents_;
  int hook_ = 0;
  friend class NavMeshAgent;
};

// An agent walks its object on the navigation mesh towards a destination and turns it towards its
// motion. A disabled agent moves nothing and ignores destinations.
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;            // metres per second
  float acceleration = 8.f;      // metres per second squared
  float stoppingDistance = 0.f;  // metres
  float angularSpeed = 120.f;    // degrees per second
  float radius = 0.4f;
  float height = 1.8f;
  bool avoidance = true;
  // Metres the object stands above the agent's point on the mesh; negative where the mesh lies
  // above the ground it was built from (it rounds heights up to whole voxels).
  float baseOffset = 0.f;

  // False when the agent is disabled, off the mesh, or no mesh point is near the target.
  bool SetDestination(const glm::vec3& target);
  // Plans the whole path now (one path query) and follows it; Invalid when the agent is disabled,
  // off the mesh, or no mesh point is near the target. See Crowd::SetDestinationNow.
  PathStatus SetDestinationNow(const glm::vec3& target);
  bool isStopped() const;
  void SetStopped(bool stopped);
  void SetSpeed(float metresPerSecond);
  void SetStoppingDistance(float metres);
  // Faces the object along the horizontal part of `direction` now; the agent keeps that facing
  // until its motion turns it.
  void SetForward(const glm::vec3& direction);
  bool Warp(const glm::vec3& position);
  bool hasArrived() const;
  float remainingDistance() const;
  glm::vec3 velocity() const;
  bool isOnNavMesh() const { return bool(agent_); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavScene;
  void Join(NavScene& scene);
  void Leave();
  // The current scene's crowd, or null when the scene or its mesh is gone.
  Crowd* crowd() const;
  AgentId agent_;
  bool stopped_ = false;
};

namespace Navigation {
// The nearest point on the current mesh within maxDistance; false when there is none (or no mesh).
bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& out);
// Whether a complete (not partial) path joins the two points.
bool PathExists(const glm::vec3& from, const glm::vec3& to);
}  // namespace Navigation

}  // namespace engine
