/*
 * Ties a world's navigation mesh to the objects that walk on it. Loading a mesh creates the query
 * and the crowd, and agents join that crowd either then or when they are enabled later. In each
 * Physics phase the crowd moves first and its positions and headings are then copied to the
 * transforms. Agent settings live in the component and are forwarded while it has a crowd id, so
 * they survive leaving and joining again.
 */
#include "engine/nav/nav_scene.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {
void AgentsOf(World& world, std::vector<NavMeshAgent*>& out) {
  std::vector<Object*> roots;
  world.Roots(roots);
  for (Object* root : roots) root->GetComponentsInChildren(out, false);
}
}  // namespace

NavScene* NavScene::Find(const World& world) {
  return world.FindService<NavScene>();
}

NavScene& NavScene::Of(World& world) {
  return world.Service<NavScene>();
}

NavScene::NavScene(World& world) : world_(world) {
  hook_ = world_.AddPhaseHook(
      FramePhase::Physics, [this](float dt) { Step(dt); }, PhaseOrder::kAgents);
}

NavScene::~NavScene() {
  world_.RemovePhaseHook(hook_);
  // With its id cleared, an agent that is disabled or destroyed later returns at once from Leave
  // instead of reaching for this scene.
  for (NavMeshAgent* a : agents_) a->agent_ = {};
  agents_.clear();
}

NavMeshSource NavScene::LoadOrBuild(const std::filesystem::path& cacheFile, std::uint64_t layoutHash,
                                    const NavGeometry& geometry, const NavMeshBuildDef& def) {
  // Searched for in the world rather than taken from agents_, since an agent enabled before there
  // was a mesh never joined. The separate list also stays intact while Leave erases from agents_.
  std::vector<NavMeshAgent*> agents;
  AgentsOf(world_, agents);
  for (NavMeshAgent* a : agents) a->Leave();
  agents_.clear();
  // Both were made on the old mesh, so they go before it is replaced, but after the agents have
  // given back their crowd ids.
  crowd_.reset();
  query_.reset();
  NavMeshSource source = mesh_.LoadOrBuild(cacheFile, layoutHash, geometry, def);
  if (!mesh_.HasMesh()) return source;
  query_ = std::make_unique<NavQuery>(mesh_);
  crowd_ = std::make_unique<Crowd>(mesh_);
  // Join restores the settings and the stopped state but no destination; callers must set that
  // again.
  for (NavMeshAgent* a : agents)
    if (a->isActiveAndEnabled()) a->Join(*this);
  return source;
}

void NavScene::Step(float deltaTime) {
  if (!crowd_) return;
  crowd_->Update(deltaTime);
  for (NavMeshAgent* agent : agents_) {
    Transform& t = agent->transform();
    t.SetPosition(crowd_->Position(agent->agent_) + glm::vec3(0.f, agent->baseOffset, 0.f));
    glm::vec3 f = crowd_->Forward(agent->agent_);
    // A heading with no horizontal part cannot be normalized, so the object keeps its rotation.
    if (f.x != 0.f || f.z != 0.f)
      t.SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(f.x, 0.f, f.z)), {0, 1, 0}));
  }
}

// --- Agents ----------------------------------------------------------------------------------------

void NavMeshAgent::OnEnable() {
  if (NavScene* scene = NavScene::Find(world()); scene && scene->crowd()) Join(*scene);
}

void NavMeshAgent::OnDisable() {
  Leave();
}
void NavMeshAgent::OnDestroy() {
  Leave();
}

// Needs a scene that has a crowd. An agent is listed only once it has a valid id, because Step
// uses the id of each listed agent unchecked.
void NavMeshAgent::Join(NavScene& scene) {
  if (agent_) return;
  AgentDef def;
  def.radius = radius;
  def.height = height;
  def.speed = speed;
  def.acceleration = acceleration;
  def.stoppingDistance = stoppingDistance;
  def.avoidance = avoidance;
  def.turningSpeed = angularSpeed;
  def.forward = transform().forward();
  // Step adds baseOffset back: an object at height 0.9 with an offset of -0.1 has its agent at
  // 1.0.
  agent_ = scene.crowd()->AddAgent(transform().position() - glm::vec3(0.f, baseOffset, 0.f), def);
  if (!agent_) return;
  if (stopped_) scene.crowd()->Stop(agent_);
  scene.agents_.push_back(this);
}

void NavMeshAgent::Leave() {
  if (!agent_) return;
  if (NavScene* scene = NavScene::Find(world())) {
    if (scene->crowd()) scene->crowd()->Remove(agent_);
    std::erase(scene->agents_, this);
  }
  agent_ = {};
}

// Looked up on each call because LoadOrBuild replaces the crowd.
Crowd* NavMeshAgent::crowd() const {
  NavScene* scene = NavScene::Find(world());
  return scene ? scene->crowd() : nullptr;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  if (!agent_ || !isActiveAndEnabled()) return false;
  Crowd* c = crowd();
  return c && c->SetDestination(agent_, target);
}

PathStatus NavMeshAgent::SetDestinationNow(const glm::vec3& target) {
  if (!agent_ || !isActiveAndEnabled()) return PathStatus::Invalid;
  Crowd* c = crowd();
  return c ? c->SetDestinationNow(agent_, target) : PathStatus::Invalid;
}

bool NavMeshAgent::isStopped() const {
  return stopped_;
}

void NavMeshAgent::SetStopped(bool stopped) {
  stopped_ = stopped;
  Crowd* c = agent_ ? crowd() : nullptr;
  if (!c) return;
  if (stopped)
    c->Stop(agent_);
  else
    c->Resume(agent_);
}

// Writing the public field directly reaches the crowd only at the next Join.
void NavMeshAgent::SetSpeed(float metresPerSecond) {
  speed = metresPerSecond;
  if (Crowd* c = agent_ ? crowd() : nullptr) c->SetSpeed(agent_, speed);
}

void NavMeshAgent::SetStoppingDistance(float metres) {
  stoppingDistance = metres;
  if (Crowd* c = agent_ ? crowd() : nullptr) c->SetStoppingDistance(agent_, stoppingDistance);
}

void NavMeshAgent::SetForward(const glm::vec3& direction) {
  if (direction.x == 0.f && direction.z == 0.f) return;
  const glm::vec3 flat = glm::normalize(glm::vec3(direction.x, 0.f, direction.z));
  transform().SetRotation(glm::quatLookAtLH(flat, {0, 1, 0}));
  // Without this, the next Step would turn the object back to the crowd's old heading.
  if (Crowd* c = agent_ ? crowd() : nullptr) c->SetForward(agent_, flat);
}

// Off the mesh the object still moves, exactly to `position`, though the result is false. On the
// mesh, a failed teleport leaves it where it was, and a successful one takes the position the
// crowd reports.
bool NavMeshAgent::Warp(const glm::vec3& position) {
  Crowd* c = agent_ ? crowd() : nullptr;
  if (!c) {
    transform().SetPosition(position);
    return false;
  }
  if (!c->Teleport(agent_, position - glm::vec3(0.f, baseOffset, 0.f))) return false;
  transform().SetPosition(c->Position(agent_) + glm::vec3(0.f, baseOffset, 0.f));
  return true;
}

bool NavMeshAgent::hasArrived() const {
  const Crowd* c = agent_ ? crowd() : nullptr;
  return c && c->HasArrived(agent_);
}

// Also 0 when the agent is off the mesh, so 0 alone does not mean it has arrived.
float NavMeshAgent::remainingDistance() const {
  const Crowd* c = agent_ ? crowd() : nullptr;
  return c ? c->RemainingDistance(agent_) : 0.f;
}

glm::vec3 NavMeshAgent::velocity() const {
  const Crowd* c = agent_ ? crowd() : nullptr;
  return c ? c->Velocity(agent_) : glm::vec3(0.f);
}

// --- Queries ---------------------------------------------------------------------------------------

namespace Navigation {
bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& out) {
  NavScene* scene = NavScene::Find(World::Current());
  return scene && scene->query() && scene->query()->SamplePosition(point, maxDistance, out);
}

// FindPath decides `partial` from the polygon corridor, so running out of corners does not matter
// here. A route over more polygons than the query's default limit of 256 counts as no path.
bool PathExists(const glm::vec3& from, const glm::vec3& to) {
  NavScene* scene = NavScene::Find(World::Current());
  if (!scene || !scene->query()) return false;
  std::array<glm::vec3, 256> corners;
  PathResult result = scene->query()->FindPath(from, to, corners);
  return result.cornerCount > 0 && !result.partial;
}
}  // namespace Navigation

}  // namespace engine
