/*
 * Carries collider components into the collision world and brings hits and trigger events back as
 * components. The link between the two sides is a user value: a collider's slot in the scene's
 * table plus one, with 0 meaning none. Enabling builds or re-enables the collider at once, while
 * later moves only queue it; Step then rebuilds or re-poses what was queued, before it updates
 * triggers. Teardown can come from either end, so a collider's release looks the scene up without
 * creating it, and the scene's destructor clears the link in colliders that outlive it.
 */
#include "engine/physics/scene_colliders.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {
namespace {
glm::vec3 Abs(glm::vec3 v) {
  return glm::abs(v);
}

// Walks the components by index and picks out those that also implement TriggerListener, so one
// object can have several listeners told of the same event.
void NotifyListeners(Object& object, Collider& other, TriggerPhase phase) {
  for (int i = 0; i < object.componentCount(); ++i) {
    auto* listener = dynamic_cast<TriggerListener*>(&object.componentAt(i));
    if (!listener) continue;
    if (phase == TriggerPhase::Enter)
      listener->OnTriggerEnter(other);
    else
      listener->OnTriggerExit(other);
  }
}
}  // namespace

// --- Colliders -------------------------------------------------------------------------------------

ColliderShape BoxCollider::Shape() const {
  // Half extents must be positive, hence Abs for mirrored scales: size (2, 1, 1) with scale (-1,
  // 3, 1) gives (-2, 3, 1), then (1, 1.5, 0.5). Only the object's own scale counts, not its
  // ancestors'.
  return ColliderShape::Box(Abs(size * transform().localScale()) * 0.5f);
}
ColliderShape SphereCollider::Shape() const {
  return ColliderShape::Sphere(radius);
}
ColliderShape CapsuleCollider::Shape() const {
  return ColliderShape::Capsule(radius, height);
}
ColliderShape MeshCollider::Shape() const {
  return ColliderShape::Mesh(vertices, indices);
}

// The last component is a different non-zero number for each shape type, so no key equals the
// all-zero key of a collider that was never built.
glm::vec4 BoxCollider::ShapeKey() const {
  return {size * transform().localScale(), 1.f};
}
glm::vec4 SphereCollider::ShapeKey() const {
  return {radius, 0.f, 0.f, 2.f};
}
glm::vec4 CapsuleCollider::ShapeKey() const {
  return {radius, height, 0.f, 3.f};
}
// Only the counts go into the key: moving vertices without changing their number is not noticed
// and needs Refresh.
glm::vec4 MeshCollider::ShapeKey() const {
  return {float(vertices.size()), float(indices.size()), 0.f, 4.f};
}

// Pose and layer are left out on purpose: Sync can update those in place, whereas a difference
// here costs a full rebuild.
bool Collider::EditedSinceBuilt() const {
  return ShapeKey() != builtKey_ || center != builtCenter_ || isTrigger != builtTrigger_ ||
         isStatic != builtStatic_;
}

Collider::~Collider() {
  Watch(false);
}

void Collider::OnEnable() {
  PhysicsScene& scene = PhysicsScene::Of(world());
  // An existing id means the collider was only disabled. Its pose is synced now because nothing
  // watched the transform in the meantime.
  if (id_) {
    scene.physics().SetEnabled(id_, true);
    Sync(scene.physics());
    Watch(true);
  } else {
    Build(scene);
  }
  // Shape fields are often set just after AddComponent enabled it, and may have been edited while
  // it was off: this frame's Physics phase reads them.
  Queue();
}

void Collider::OnTransformChanged() {
  Queue();
}

void Collider::Queue() {
  // One entry per collider however often it moves in a frame. Without a scene there is no list to
  // join, as before the first successful build or after Release.
  if (queued_ || !scene_) return;
  queued_ = true;
  scene_->dirty_.emplace_back(*this);
}

// Static colliders move only when told (Refresh, SyncPose), so they never watch.
void Collider::Watch(bool on) {
  on = on && !isStatic && scene_;
  if (on == watchesTransform_) return;
  watchesTransform_ = on;
  if (on)
    transform().AddWatcher(*this);
  else
    transform().RemoveWatcher(*this);
}

void Collider::Build(PhysicsScene& scene) {
  ColliderDef def;
  def.shape = Shape();
  def.position = transform().TransformPoint(center);
  def.rotation = transform().rotation();
  def.layer = object().layer();
  def.isTrigger = isTrigger;
  def.isStatic = isStatic;
  // Refresh arrives with user_ still set and keeps its slot; only a first build, or one after a
  // failure, registers.
  if (!user_) user_ = scene.Register(*this);
  def.user = user_;
  builtKey_ = ShapeKey();
  builtCenter_ = center;
  builtTrigger_ = isTrigger;
  builtStatic_ = isStatic;
  id_ = scene.physics().AddCollider(def);
  syncedLayer_ = def.layer;
  // The slot is given back and id_ stays empty, so the next OnEnable tries the build again.
  if (!id_) {
    Log::Warningf("collider on '{}' could not be built; it takes no part in collisions", object().name());
    scene.Unregister(user_);
    user_ = 0;
    return;
  }
  // Must be set before Watch, which refuses to start watching while scene_ is null.
  scene_ = &scene;
  Watch(isActiveAndEnabled());
}

void Collider::OnDisable() {
  Watch(false);
  // The shape stays in the physics world, switched off, so that enabling again needs no rebuild.
  if (PhysicsScene* scene = PhysicsScene::Find(world()); scene && id_)
    scene->physics().SetEnabled(id_, false);
}

void Collider::OnDestroy() {
  Release();
}

void Collider::Release() {
  Watch(false);
  scene_ = nullptr;
  if (PhysicsScene* scene = PhysicsScene::Find(world())) {
    if (id_) scene->physics().Remove(id_);
    scene->Unregister(user_);
  }
  id_ = {};
  user_ = 0;
}

void Collider::Refresh() {
  // Edits made while disabled are not lost: OnEnable queues the collider and Step compares it with
  // what was built.
  if (!id_ || !isActiveAndEnabled()) return;
  // Rebuilt under the same user value, so that the overlaps of the old build end (and the new ones
  // begin) on this collider.
  PhysicsScene& scene = PhysicsScene::Of(world());
  scene.physics().Remove(id_);
  id_ = {};
  Watch(false);  // a collider made static stops watching; Build watches again otherwise
  Build(scene);
}

void Collider::SyncPose() {
  PhysicsScene* scene = PhysicsScene::Find(world());
  if (scene && isActiveAndEnabled()) Sync(scene->physics());
}

void Collider::Sync(PhysicsWorld& physics) {
  if (!id_) return;
  physics.SetPose(id_, transform().TransformPoint(center), transform().rotation());
  if (object().layer() != syncedLayer_) {
    syncedLayer_ = object().layer();
    physics.SetLayer(id_, syncedLayer_);
  }
}

// --- The scene -------------------------------------------------------------------------------------

PhysicsScene* PhysicsScene::Find(const World& world) {
  return world.FindService<PhysicsScene>();
}

PhysicsScene& PhysicsScene::Of(World& world) {
  return world.Service<PhysicsScene>();
}

PhysicsScene& PhysicsScene::Current() {
  return Of(World::Current());
}

PhysicsScene::PhysicsScene(World& world) : world_(world), physics_(std::make_unique<PhysicsWorld>()) {
  hook_ = world_.AddPhaseHook(
      FramePhase::Physics, [this](float) { Step(); }, PhaseOrder::kColliders);
}

PhysicsScene::~PhysicsScene() {
  // The hook captured this scene's pointer, so it must not outlive the scene.
  world_.RemovePhaseHook(hook_);
  // Colliders still alive forget their ids: the world they lived in goes with this scene.
  for (auto& ref : colliders_) {
    Collider* c = ref.get();
    if (!c) continue;
    c->Watch(false);
    c->id_ = {}, c->user_ = 0, c->scene_ = nullptr;
  }
}

std::uint64_t PhysicsScene::Register(Collider& c) {
  if (!freeUsers_.empty()) {
    std::uint64_t user = freeUsers_.back();
    freeUsers_.pop_back();
    colliders_[user - 1] = Ref<Collider>(c);
    return user;
  }
  colliders_.emplace_back(c);
  // The size after adding is the slot plus one: the first collider gets 1 and lives in slot 0.
  return colliders_.size();
}

void PhysicsScene::Unregister(std::uint64_t user) {
  if (user == 0 || user > colliders_.size()) return;
  // Lookups of this value give null from here on, although the number itself stays reserved.
  colliders_[user - 1].Reset();
  // The next trigger update may still report an exit under this value; it is reused only after it.
  releasedUsers_.push_back(user);
}

Collider* PhysicsScene::ColliderOf(std::uint64_t user) const {
  return user == 0 || user > colliders_.size() ? nullptr : colliders_[user - 1].get();
}

void PhysicsScene::Step() {
  // syncing_ was left empty by the last Step, so dirty_ starts empty and collects whatever is
  // queued during the loop.
  std::swap(dirty_, syncing_);
  for (Ref<Collider>& ref : syncing_) {
    Collider* c = ref.get();
    if (!c) continue;  // destroyed since it moved
    // Cleared before the work below, so that a change made during it can queue the collider again.
    c->queued_ = false;
    // Dropping a disabled collider from the list is fine, since OnEnable queues it again.
    if (!c->isActiveAndEnabled()) continue;
    if (c->EditedSinceBuilt()) {
      c->Refresh();  // keeps its slot
    } else if (!c->isStatic) {
      c->Sync(*physics_);
    }
  }
  syncing_.clear();
  // Values released before this update are named by its exits at the latest; those released by
  // its callbacks wait for the next one.
  std::swap(releasedUsers_, retiringUsers_);
  physics_->UpdateTriggers([this](const TriggerEvent& e) {
    Collider* trigger = ColliderOf(e.triggerUser);
    Collider* other = ColliderOf(e.otherUser);
    if (!trigger || !other) return;
    // A callback may destroy either collider, so both are held as Refs and checked again before
    // the second object's listeners are told.
    Ref<Collider> otherRef(*other), triggerRef(*trigger);
    NotifyListeners(trigger->object(), *other, e.phase);
    if (otherRef && triggerRef) NotifyListeners(other->object(), *trigger, e.phase);
  });
  // Done after the callbacks, so a collider built in one cannot take a retiring value. If value 5
  // is released in a callback of one Step, it waits in releasedUsers_, retires in the next Step
  // and is free once that Step's triggers are done.
  freeUsers_.insert(freeUsers_.end(), retiringUsers_.begin(), retiringUsers_.end());
  retiringUsers_.clear();
}

// False when the hit's user value has no live collider; the cast then reports no hit, though
// point, normal and distance are already written.
bool PhysicsScene::Fill(const RaycastHit& hit, PhysicsHit& out) const {
  out.point = hit.point;
  out.normal = hit.normal;
  out.distance = hit.distance;
  out.collider = ColliderOf(hit.user);
  return out.collider != nullptr;
}

bool PhysicsScene::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMaskBits mask,
                           PhysicsHit& out, const Collider* ignore) const {
  RaycastHit hit;
  // With no collider to ignore, or one that is not built, the id passed is empty and excludes
  // nothing.
  if (!physics_->Raycast(origin, direction, maxDistance, mask, hit, ignore ? ignore->id() : ColliderId{}))
    return false;
  return Fill(hit, out);
}

bool PhysicsScene::Linecast(glm::vec3 from, glm::vec3 to, LayerMaskBits mask, PhysicsHit& out,
                            const Collider* ignore) const {
  RaycastHit hit;
  if (!physics_->Linecast(from, to, mask, hit, ignore ? ignore->id() : ColliderId{})) return false;
  return Fill(hit, out);
}

Object* PhysicsHit::object() const {
  return collider ? &collider->object() : nullptr;
}

namespace Physics {
// The layer is looked up by name on each call, and as a default argument this runs for each cast
// that leaves the mask out.
LayerMaskBits DefaultRaycastLayers() {
  return ~Layers::Bit(Layers::NameToLayer("Ignore Raycast"));
}

bool Raycast(glm::vec3 origin, glm::vec3 direction, PhysicsHit& out, float maxDistance, LayerMaskBits mask) {
  return PhysicsScene::Current().Raycast(origin, direction, maxDistance, mask, out);
}
bool Linecast(glm::vec3 from, glm::vec3 to, PhysicsHit& out, LayerMaskBits mask) {
  return PhysicsScene::Current().Linecast(from, to, mask, out);
}
bool Linecast(glm::vec3 from, glm::vec3 to, LayerMaskBits mask) {
  PhysicsHit hit;
  return Linecast(from, to, hit, mask);
}
}  // namespace Physics

}  // namespace engine
