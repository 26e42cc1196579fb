#pragma once
// Colliders on scene objects and the scene's collision queries. A collider takes part while it is
// enabled and its object is active in the scene; it reports its object's layer and follows its
// object's transform (static level geometry only when told it moved). Triggers report enter and
// exit to every TriggerListener component on both objects.
//
// Only what changed costs anything per frame: a live collider watches its transform, and a move
// (its own, an ancestor's or a re-parenting) or a layer change puts it on the scene's dirty list,
// which the Physics phase syncs and empties. Enabling and disabling take effect in the physics world
// at once. Shape fields set after a collider is built are read in the first Physics phase after it
// was enabled (so `AddComponent<BoxCollider>().size = ...` works); later edits to them need Refresh(),
// except the box's scale, which is a transform change.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Object;
class World;
class Collider;
class PhysicsScene;

// A component that wants trigger callbacks implements this.
class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void OnTriggerEnter(Collider& other) = 0;
  virtual void OnTriggerExit(Collider& other) { (void)other; }
};

class Collider : public Component, private TransformWatcher {
 public:
  bool isTrigger = false;
  // Level geometry that never moves: not re-synced each frame, never reported by triggers.
  bool isStatic = false;
  glm::vec3 center{0.f};  // local offset of the shape from the object (metres)

  ~Collider() override;

  ColliderId id() const { return id_; }
  // Re-reads the shape, flags and pose now. The Physics phase does it only for colliders just
  // enabled or whose box scale changed: call this after editing a shape field later on.
  void Refresh();
  // Moves the collider to its object's pose now rather than in the Physics phase, so that casts
  // later in this frame see an object that was just teleported.
  void SyncPose();

 protected:
  virtual ColliderShape Shape() const = 0;
  // What the built shape depends on besides the flags, to notice edits made after enabling.
  virtual glm::vec4 ShapeKey() const = 0;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsScene;
  void Sync(PhysicsWorld& world);
  void Build(PhysicsScene& scene);
  void Release();
  bool EditedSinceBuilt() const;
  void OnTransformChanged() override;
  void Queue();
  void Watch(bool on);
  ColliderId id_;
  PhysicsScene* scene_ = nullptr;  // where it is built; the scene clears this when it goes first
  bool watchesTransform_ = false;
  bool queued_ = false;  // on the scene's dirty list
  std::uint64_t user_ = 0;
  glm::vec4 builtKey_{0.f};
  glm::vec3 builtCenter_{0.f};
  bool builtTrigger_ = false, builtStatic_ = false;
  int syncedLayer_ = -1;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.f};  // full extents before the object's scale (metres)

 protected:
  ColliderShape Shape() const override;
  glm::vec4 ShapeKey() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

 protected:
  ColliderShape Shape() const override;
  glm::vec4 ShapeKey() const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;  // total, caps included, along the object's Y

 protected:
  ColliderShape Shape() const override;
  glm::vec4 ShapeKey() const override;
};

// A static triangle mesh in the object's local frame.
class MeshCollider : public Collider {
 public:
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;

 protected:
  ColliderShape Shape() const override;
  glm::vec4 ShapeKey() const override;
};

struct PhysicsHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
  Collider* collider = nullptr;  // valid for the frame of the query
  Object* object() const;
};

// The collision world of one World: a service of the world, made on first use and destroyed with it.
// Its Physics phase syncs moving colliders and reports triggers.
class PhysicsScene {
 public:
  explicit PhysicsScene(World& world);
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  static PhysicsScene& Of(World& world);
  static PhysicsScene* Find(const World& world);  // without making one
  static PhysicsScene& Current();
  PhysicsWorld& physics() { return *physics_; }

  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMaskBits mask, PhysicsHit& out,
               const Collider* ignore = nullptr) const;
  bool Linecast(glm::vec3 from, glm::vec3 to, LayerMaskBits mask, PhysicsHit& out,
                const Collider* ignore = nullptr) const;
  Collider* ColliderOf(std::uint64_t user) const;

  // Syncs every collider that changed since the last Step (the Physics phase does this each frame)
  // and reports triggers.
  void Step();
  // Colliders waiting on the dirty list (tests: what the next Step will sync).
  int dirtyCount() const { return int(dirty_.size()); }

 private:
  friend class Collider;
  std::uint64_t Register(Collider& c);
  void Unregister(std::uint64_t user);
  bool Fill(const RaycastHit& hit, PhysicsHit& out) const;

  World& world_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::vector<Ref<Collider>> colliders_;  // indexed by user value - 1
  std::vector<std::uint64_t> freeUsers_;
  // Colliders changed since the last Step, and the list being synced (kept apart so that a rebuild
  // during the sync queues for the next Step). Both keep their capacity.
  std::vector<Ref<Collider>> dirty_, syncing_;
  // Released user values not yet reusable: a trigger update may still name them in an exit.
  std::vector<std::uint64_t> releasedUsers_, retiringUsers_;
  int hook_ = 0;
};

// Shorthands on the current world's collision scene.
namespace Physics {
// Every layer but the one named "Ignore Raycast" (every layer when no layer has that name).
LayerMaskBits DefaultRaycastLayers();
bool Raycast(glm::vec3 origin, glm::vec3 direction, PhysicsHit& out, float maxDistance = 1e9f,
             LayerMaskBits mask = DefaultRaycastLayers());
bool Linecast(glm::vec3 from, glm::vec3 to, PhysicsHit& out, LayerMaskBits mask = DefaultRaycastLayers());
bool Linecast(glm::vec3 from, glm::vec3 to, LayerMaskBits mask = DefaultRaycastLayers());
}  // namespace Physics

}  // namespace engine
