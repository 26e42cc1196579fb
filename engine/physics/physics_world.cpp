#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/physics/physics_alloc.h"
#include "engine/physics/shape_raycast.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {
namespace {

// Broadphase groups: pairs form only between a trigger and a moving non-trigger, so the pair cache
// stays empty of the (many) overlaps of level geometry that nothing reports.
constexpr int kMovingGroup = 1;
constexpr int kTriggerGroup = 2;
constexpr int kStaticGroup = 4;

constexpr float kMinDirectionLength = 1e-6f;  // metres; shorter casts and moves are no-ops
constexpr float kNormalProbe = 0.05f;         // metres each side of a contact, for its exact normal

btVector3 ToBt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(glm::quat q) {
  return {q.x, q.y, q.z, q.w};
}

btTransform MakeTransform(glm::vec3 position, glm::quat rotation) {
  return btTransform(ToBt(glm::normalize(rotation)), ToBt(position));
}

const char* ShapeName(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box:
      return "box";
    case ShapeKind::Sphere:
      return "sphere";
    case ShapeKind::Capsule:
      return "capsule";
    case ShapeKind::TriangleMesh:
      return "triangle mesh";
  }
  return "?";
}

int ValidLayer(int layer, std::uint64_t user) {
  if (layer >= 0 && layer < kLayerCount) return layer;
  Log::Warningf("collider (user {}): layer {} is outside 0..31; using layer 0", user, layer);
  return 0;
}

// Layer bit the casts test; triggers carry none, so no cast ever hits one.
// What casts may hit: the layer's bit; nothing for triggers and for disabled colliders.
int CastBits(int layer, bool isTrigger, bool enabled) {
  return isTrigger || !enabled ? 0 : static_cast<int>(LayerBit(layer));
}

std::uint32_t CastBitsOf(const btCollisionObject& object) {
  return static_cast<std::uint32_t>(object.getUserIndex2());
}

bool Passes(const btBroadphaseProxy* proxy, std::uint32_t layerMask, const btCollisionObject* ignore) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return object != ignore && (CastBitsOf(*object) & layerMask) != 0;
}

glm::vec3 Local(const btTransform& transform, const btVector3& point) {
  return ToGlm(transform.invXform(point));
}

// Visits the colliders whose bounds the segment crosses (Bullet's DBVT) and keeps the nearest hit:
// boxes, spheres and capsules exactly (shape_raycast.h), other shapes through Bullet's own test.
struct NearestRayCallback : btBroadphaseRayCallback {
  NearestRayCallback(const btVector3& rayFrom, const btVector3& rayTo, std::uint32_t mask,
                     const btCollisionObject* ignored)
      : from(rayFrom), to(rayTo), layerMask(mask), ignore(ignored) {
    // The cached data Bullet's broadphase walks with, set up as btCollisionWorld::rayTest does.
    const btVector3 direction = (to - from).normalized();
    for (int axis = 0; axis < 3; ++axis) {
      m_rayDirectionInverse[axis] = direction[axis] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[axis];
      m_signs[axis] = m_rayDirectionInverse[axis] < 0;
    }
    m_lambda_max = direction.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (fraction == 0) return false;
    if (!Passes(proxy, layerMask, ignore)) return true;
    const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btTransform& pose = object.getWorldTransform();
    const btCollisionShape& shape = *object.getCollisionShape();
    physics::ShapeRayHit local;
    bool found = false;
    switch (shape.getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        found = physics::RaycastBox(Local(pose, from), Local(pose, to),
                                    ToGlm(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin()),
                                    fraction, local);
        break;
      case SPHERE_SHAPE_PROXYTYPE:
        found = physics::RaycastSphere(Local(pose, from), Local(pose, to),
                                       static_cast<const btSphereShape&>(shape).getRadius(), fraction, local);
        break;
      case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        if (capsule.getUpAxis() != 1) return Fallback(object);
        found = physics::RaycastCapsule(Local(pose, from), Local(pose, to), capsule.getRadius(),
                                        capsule.getHalfHeight(), fraction, local);
        break;
      }
      default:
        return Fallback(object);
    }
    if (found && local.fraction < fraction) {
      fraction = local.fraction;
      normal = pose.getBasis() * ToBt(local.normal);
      hit = &object;
    }
    return true;
  }

  bool Fallback(const btCollisionObject& object) {
    btCollisionWorld::ClosestRayResultCallback single(from, to);
    single.m_closestHitFraction = fraction;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(&object), object.getCollisionShape(),
                                    object.getWorldTransform(), single);
    if (single.hasHit() && single.m_closestHitFraction < fraction) {
      fraction = single.m_closestHitFraction;
      normal = single.m_hitNormalWorld;
      hit = &object;
    }
    return true;
  }

  btVector3 from;
  btVector3 to;
  std::uint32_t layerMask;
  const btCollisionObject* ignore;
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0};
  const btCollisionObject* hit = nullptr;
};

// Keeps only hits the motion runs into: a surface the shape already touches but moves along or
// away from (the floor under a walking capsule) does not stop it. "Along" allows the motion to
// close in by kParallelTolerance over the whole sweep, whatever its length, so a long slide cannot
// creep into a wall by a fixed fraction of its length.
constexpr float kParallelTolerance = 1e-4f;  // metres
struct FilteredSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  FilteredSweepCallback(const btVector3& from, const btVector3& to, std::uint32_t mask,
                        const btCollisionObject* ignored)
      : ClosestConvexResultCallback(from, to),
        layerMask(mask),
        ignore(ignored),
        motion((to - from).normalized()),
        minApproach(-kParallelTolerance / (to - from).length()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Passes(proxy, layerMask, ignore); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btVector3 normal =
        normalInWorldSpace
            ? result.m_hitNormalLocal
            : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    if (normal.dot(motion) > minApproach) return btScalar(1);
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  std::uint32_t layerMask;
  const btCollisionObject* ignore;
  btVector3 motion;
  btScalar minApproach;  // normal . motion above this is motion along or away from the surface
};

}  // namespace

struct CollisionRecord {
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  // Triangle meshes only: Bullet references these arrays, so they live as long as the shape.
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  int layer = 0;
  bool isTrigger = false;
  bool isStatic = false;
  bool enabled = true;
  std::uint64_t user = 0;
};

struct TriggerPair {
  ColliderId trigger;
  ColliderId other;
  std::uint64_t triggerUser = 0;
  std::uint64_t otherUser = 0;

  auto Key() const { return std::tie(trigger.index, trigger.generation, other.index, other.generation); }
};

struct PhysicsWorld::Impl {
  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<CollisionRecord> collider;
  };

  explicit Impl(const PhysicsWorldDef& worldDef)
      : def(worldDef), dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}

  ~Impl() {
    // Bullet's world only unlinks objects it still holds; take ours out before they are freed.
    for (Slot& slot : slots) {
      if (slot.collider) world.removeCollisionObject(slot.collider->object.get());
    }
  }

  CollisionRecord* Find(ColliderId id) {
    if (id.IsNull() || id.index > slots.size()) return nullptr;
    Slot& slot = slots[id.index - 1];
    return slot.generation == id.generation ? slot.collider.get() : nullptr;
  }
  const CollisionRecord* Find(ColliderId id) const { return const_cast<Impl*>(this)->Find(id); }

  ColliderId IdOf(const btCollisionObject& object) const {
    const auto slot = static_cast<std::uint32_t>(object.getUserIndex());
    return {slot + 1, slots[slot].generation};
  }

  const btCollisionObject* ObjectOf(ColliderId id) const {
    const CollisionRecord* collider = Find(id);
    return collider ? collider->object.get() : nullptr;
  }

  // A collider stays in Bullet's world from its addition to its removal, enabled or not: adding and
  // removing a collision object allocates (a broadphase proxy and tree node), and colliders are
  // switched on and off at every death and every pooled copy's hand-out. A disabled one is filtered
  // instead: casts skip it by its cast bits, and its proxy's filter takes it out of trigger pairs.
  void Link(CollisionRecord& collider) {
    world.addCollisionObject(collider.object.get(), FilterGroup(collider), FilterMask(collider));
  }
  static int FilterGroup(const CollisionRecord& c) {
    if (!c.enabled) return 0;
    return c.isTrigger ? kTriggerGroup : c.isStatic ? kStaticGroup : kMovingGroup;
  }
  static int FilterMask(const CollisionRecord& c) {
    if (!c.enabled) return 0;
    return c.isTrigger ? kMovingGroup : c.isStatic ? 0 : kTriggerGroup;
  }
  void ApplyEnabled(CollisionRecord& c) {
    btCollisionObject& object = *c.object;
    object.setUserIndex2(CastBits(c.layer, c.isTrigger, c.enabled));
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    proxy->m_collisionFilterGroup = FilterGroup(c);
    proxy->m_collisionFilterMask = FilterMask(c);
    btOverlappingPairCache& pairs = *broadphase.getOverlappingPairCache();
    if (!c.enabled) {
      // Pairs made while enabled end now, so the next trigger update reports their exits.
      pairs.removeOverlappingPairsContainingProxy(proxy, &dispatcher);
      return;
    }
    // The broadphase looks for a proxy's pairs only when its bounds move: have it look now, as
    // adding the object would (its persistent walk stack allocates nothing once grown).
    const btVector3 aabbMin = proxy->m_aabbMin, aabbMax = proxy->m_aabbMax;
    broadphase.setAabbForceUpdate(proxy, aabbMin, aabbMax, &dispatcher);
  }

  void FillHit(const btCollisionObject& object, const btVector3& point, const btVector3& normal,
               float distance, RaycastHit& out) const {
    out.point = ToGlm(point);
    out.normal = glm::normalize(ToGlm(normal));
    out.distance = distance;
    out.collider = IdOf(object);
    out.user = slots[static_cast<std::size_t>(object.getUserIndex())].collider->user;
  }

  bool Sweep(const btConvexShape& shape, const btQuaternion& rotation, glm::vec3 from, glm::vec3 to,
             std::uint32_t layerMask, const btCollisionObject* ignore, SweepHit& out) const {
    const btVector3 start = ToBt(from);
    const btVector3 end = ToBt(to);
    if ((end - start).length() < kMinDirectionLength) return false;
    FilteredSweepCallback callback(start, end, layerMask, ignore);
    world.convexSweepTest(&shape, btTransform(rotation, start), btTransform(rotation, end), callback);
    if (!callback.hasHit()) return false;
    out.fraction = static_cast<float>(callback.m_closestHitFraction);
    FillHit(*callback.m_hitCollisionObject, callback.m_hitPointWorld, callback.m_hitNormalWorld,
            out.fraction * glm::length(to - from), out.hit);
    return true;
  }

  // A sweep's contact normal comes from GJK and is off by up to a few thousandths when the shapes
  // start close together; sliding along it would drift into (or off) the surface over a long slide.
  // A short ray through the contact point against the hit collider gives the exact face normal.
  glm::vec3 SurfaceNormal(const SweepHit& sweep, glm::vec3 motion) const {
    const btCollisionObject* object = slots[sweep.hit.collider.index - 1].collider->object.get();
    const glm::vec3 outside = sweep.hit.point + sweep.hit.normal * kNormalProbe;
    const glm::vec3 inside = sweep.hit.point - sweep.hit.normal * kNormalProbe;
    btCollisionWorld::ClosestRayResultCallback ray(ToBt(outside), ToBt(inside));
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), ToBt(outside)),
                                    btTransform(btQuaternion::getIdentity(), ToBt(inside)),
                                    const_cast<btCollisionObject*>(object), object->getCollisionShape(),
                                    object->getWorldTransform(), ray);
    if (!ray.hasHit()) return sweep.hit.normal;
    const glm::vec3 exact = glm::normalize(ToGlm(ray.m_hitNormalWorld));
    return glm::dot(exact, motion) < 0 ? exact : sweep.hit.normal;
  }

  glm::vec3 Move(const btConvexShape& shape, const btQuaternion& rotation, glm::vec3 position,
                 glm::vec3 displacement, std::uint32_t layerMask, int maxSlides,
                 const btCollisionObject* ignore) const;

  PhysicsWorldDef def;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  // Trigger overlaps of the last update and of this one, sorted by Key; events of the last update.
  std::vector<TriggerPair> overlaps;
  std::vector<TriggerPair> scratch;
  std::vector<TriggerEvent> events;
  btCollisionWorld world;  // last: destroyed first, while the dispatcher and broadphase still exist
};

glm::vec3 PhysicsWorld::Impl::Move(const btConvexShape& shape, const btQuaternion& rotation,
                                   glm::vec3 position, glm::vec3 displacement, std::uint32_t layerMask,
                                   int maxSlides, const btCollisionObject* ignore) const {
  const float skin = def.moveSkin;
  glm::vec3 remaining = displacement;
  for (int slide = 0; slide <= std::max(maxSlides, 0); ++slide) {
    const float length = glm::length(remaining);
    if (length < kMinDirectionLength) break;
    const glm::vec3 direction = remaining / length;
    // Sweep a skin further than the move, so the body ends a skin short of what it would touch.
    SweepHit sweep;
    if (!Sweep(shape, rotation, position, position + direction * (length + skin), layerMask, ignore, sweep)) {
      position += remaining;
      break;
    }
    const glm::vec3 normal = SurfaceNormal(sweep, direction);
    // Back off along the motion so that the gap to the surface, measured along its normal, is the
    // skin: the next sweep then starts clear of it, where Bullet's sweeps are precise.
    const float approach = std::max(-glm::dot(direction, normal), 1e-3f);
    const float travelled = std::clamp(sweep.hit.distance - skin / approach, 0.0f, length);
    position += direction * travelled;
    const glm::vec3 leftover = direction * (length - travelled);
    remaining = leftover - normal * glm::dot(leftover, normal);
    // In a corner the slide can turn back against the intended motion; stop instead of jittering.
    if (glm::dot(remaining, displacement) <= 0.0f) break;
  }
  return position;
}

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) {
  physics::InstallAllocationCounter();
  impl_ = std::make_unique<Impl>(def);
}

PhysicsWorld::~PhysicsWorld() = default;

namespace {

bool BuildShape(const ColliderShape& shape, std::uint64_t user, CollisionRecord& out) {
  switch (shape.kind) {
    case ShapeKind::Box:
      if (!(shape.halfExtents.x > 0 && shape.halfExtents.y > 0 && shape.halfExtents.z > 0)) break;
      out.shape = std::make_unique<btBoxShape>(ToBt(shape.halfExtents));
      return true;
    case ShapeKind::Sphere:
      if (!(shape.radius > 0)) break;
      out.shape = std::make_unique<btSphereShape>(shape.radius);
      return true;
    case ShapeKind::Capsule:
      if (!(shape.radius > 0) || !(shape.height >= 2 * shape.radius)) break;
      out.shape = std::make_unique<btCapsuleShape>(shape.radius, shape.height - 2 * shape.radius);
      return true;
    case ShapeKind::TriangleMesh: {
      const std::size_t vertexCount = shape.vertices.size();
      const bool indicesValid = std::all_of(shape.indices.begin(), shape.indices.end(),
                                            [&](std::uint32_t index) { return index < vertexCount; });
      if (shape.indices.empty() || shape.indices.size() % 3 != 0 || !indicesValid) break;
      for (const glm::vec3& vertex : shape.vertices)
        out.meshVertices.insert(out.meshVertices.end(), {vertex.x, vertex.y, vertex.z});
      out.meshIndices.assign(shape.indices.begin(), shape.indices.end());
      out.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(out.meshIndices.size() / 3), out.meshIndices.data(),
          static_cast<int>(3 * sizeof(int)), static_cast<int>(vertexCount), out.meshVertices.data(),
          static_cast<int>(3 * sizeof(btScalar)));
      out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), true);
      return true;
    }
  }
  Log::Warningf(
      "collider (user {}): invalid {} shape (half extents {}x{}x{}, radius {}, height {}, {} vertices, {} "
      "indices); "
      "not added",
      user, ShapeName(shape.kind), shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z,
      shape.radius, shape.height, shape.vertices.size(), shape.indices.size());
  return false;
}

}  // namespace

ColliderId PhysicsWorld::AddCollider(const ColliderDef& def) {
  auto collider = std::make_unique<CollisionRecord>();
  if (!BuildShape(def.shape, def.user, *collider)) return {};
  collider->layer = ValidLayer(def.layer, def.user);
  collider->isTrigger = def.isTrigger;
  collider->isStatic = def.isStatic && !def.isTrigger;
  collider->enabled = def.enabled;
  collider->user = def.user;

  std::uint32_t slot = 0;
  if (!impl_->freeSlots.empty()) {
    slot = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(impl_->slots.size());
    impl_->slots.emplace_back();
  }

  collider->object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *collider->object;
  object.setCollisionShape(collider->shape.get());
  object.setWorldTransform(MakeTransform(def.position, def.rotation));
  object.setUserIndex(static_cast<int>(slot));
  object.setUserIndex2(CastBits(collider->layer, collider->isTrigger, collider->enabled));
  if (collider->isTrigger)
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  impl_->Link(*collider);

  impl_->slots[slot].collider = std::move(collider);
  ++liveCount_;
  return {slot + 1, impl_->slots[slot].generation};
}

void PhysicsWorld::Remove(ColliderId id) {
  CollisionRecord* collider = impl_->Find(id);
  if (!collider) return;
  impl_->world.removeCollisionObject(collider->object.get());
  Impl::Slot& slot = impl_->slots[id.index - 1];
  slot.collider.reset();
  ++slot.generation;
  impl_->freeSlots.push_back(id.index - 1);
  --liveCount_;
}

void PhysicsWorld::SetPose(ColliderId id, glm::vec3 position, glm::quat rotation) {
  CollisionRecord* collider = impl_->Find(id);
  if (!collider) return;
  collider->object->setWorldTransform(MakeTransform(position, rotation));
  impl_->world.updateSingleAabb(collider->object.get());
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  CollisionRecord* collider = impl_->Find(id);
  if (!collider || collider->enabled == enabled) return;
  collider->enabled = enabled;
  impl_->ApplyEnabled(*collider);
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  CollisionRecord* collider = impl_->Find(id);
  if (!collider) return;
  collider->layer = ValidLayer(layer, collider->user);
  collider->object->setUserIndex2(CastBits(collider->layer, collider->isTrigger, collider->enabled));
}

void PhysicsWorld::SetUser(ColliderId id, std::uint64_t user) {
  if (CollisionRecord* collider = impl_->Find(id)) collider->user = user;
}

bool PhysicsWorld::IsValid(ColliderId id) const {
  return impl_->Find(id) != nullptr;
}

glm::vec3 PhysicsWorld::Position(ColliderId id) const {
  const CollisionRecord* collider = impl_->Find(id);
  return collider ? ToGlm(collider->object->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t layerMask,
                           RaycastHit& out, ColliderId ignore) const {
  const float length = glm::length(direction);
  if (!(length >= kMinDirectionLength) || !(maxDistance > 0)) return false;
  return Linecast(origin, origin + direction * (maxDistance / length), layerMask, out, ignore);
}

bool PhysicsWorld::Linecast(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask, RaycastHit& out,
                            ColliderId ignore) const {
  const float length = glm::length(to - from);
  if (!(length >= kMinDirectionLength)) return false;
  const btVector3 start = ToBt(from);
  const btVector3 end = ToBt(to);
  NearestRayCallback callback(start, end, layerMask, impl_->ObjectOf(ignore));
  impl_->broadphase.rayTest(start, end, callback);
  if (!callback.hit) return false;
  impl_->FillHit(*callback.hit, start.lerp(end, callback.fraction), callback.normal,
                 static_cast<float>(callback.fraction) * length, out);
  return true;
}

bool PhysicsWorld::SweepCapsule(const CapsuleSize& size, glm::vec3 from, glm::vec3 to,
                                std::uint32_t layerMask, SweepHit& out, ColliderId ignore) const {
  if (!(size.radius > 0) || !(size.totalHeight >= 2 * size.radius)) return false;
  const btCapsuleShape capsule(size.radius, size.totalHeight - 2 * size.radius);
  return impl_->Sweep(capsule, btQuaternion::getIdentity(), from, to, layerMask, impl_->ObjectOf(ignore),
                      out);
}

glm::vec3 PhysicsWorld::MoveCapsule(const CapsuleSize& size, glm::vec3 position, glm::vec3 displacement,
                                    std::uint32_t layerMask, int maxSlides, ColliderId ignore) const {
  if (!(size.radius > 0) || !(size.totalHeight >= 2 * size.radius)) {
    Log::Warningf("MoveCapsule: capsule radius {} and height {} make no capsule; the body stays where it is",
                  size.radius, size.totalHeight);
    return position;
  }
  const btCapsuleShape capsule(size.radius, size.totalHeight - 2 * size.radius);
  return impl_->Move(capsule, btQuaternion::getIdentity(), position, displacement, layerMask, maxSlides,
                     impl_->ObjectOf(ignore));
}

glm::vec3 PhysicsWorld::MoveCapsule(ColliderId body, glm::vec3 position, glm::vec3 displacement,
                                    std::uint32_t layerMask, int maxSlides) const {
  const CollisionRecord* collider = impl_->Find(body);
  if (!collider || !collider->shape->isConvex()) {
    Log::Warningf("MoveCapsule: collider {}:{} is {}; the body stays where it is", body.index,
                  body.generation, collider ? "not convex" : "not in this world");
    return position;
  }
  const auto& shape = static_cast<const btConvexShape&>(*collider->shape);
  return impl_->Move(shape, collider->object->getWorldTransform().getRotation(), position, displacement,
                     layerMask, maxSlides, collider->object.get());
}

std::span<const TriggerEvent> PhysicsWorld::CollectTriggerEvents() {
  Impl& impl = *impl_;
  impl.world.computeOverlappingPairs();
  impl.dispatcher.dispatchAllCollisionPairs(impl.broadphase.getOverlappingPairCache(),
                                            impl.world.getDispatchInfo(), &impl.dispatcher);

  impl.scratch.clear();
  const int manifoldCount = impl.dispatcher.getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    const btPersistentManifold& manifold = *impl.dispatcher.getManifoldByIndexInternal(i);
    bool touching = false;
    for (int c = 0; c < manifold.getNumContacts() && !touching; ++c) {
      touching = manifold.getContactPoint(c).getDistance() <= 0;
    }
    if (!touching) continue;
    const btCollisionObject* first = manifold.getBody0();
    const btCollisionObject* second = manifold.getBody1();
    const CollisionRecord& firstCollider =
        *impl.slots[static_cast<std::size_t>(first->getUserIndex())].collider;
    const bool firstIsTrigger = firstCollider.isTrigger;
    const btCollisionObject& trigger = firstIsTrigger ? *first : *second;
    const btCollisionObject& other = firstIsTrigger ? *second : *first;
    impl.scratch.push_back({impl.IdOf(trigger), impl.IdOf(other),
                            impl.slots[static_cast<std::size_t>(trigger.getUserIndex())].collider->user,
                            impl.slots[static_cast<std::size_t>(other.getUserIndex())].collider->user});
  }
  const auto byKey = [](const TriggerPair& a, const TriggerPair& b) { return a.Key() < b.Key(); };
  std::sort(impl.scratch.begin(), impl.scratch.end(), byKey);

  impl.events.clear();
  for (const TriggerPair& old : impl.overlaps) {
    if (!std::binary_search(impl.scratch.begin(), impl.scratch.end(), old, byKey)) {
      impl.events.push_back({TriggerPhase::Exit, old.trigger, old.other, old.triggerUser, old.otherUser});
    }
  }
  for (const TriggerPair& now : impl.scratch) {
    if (!std::binary_search(impl.overlaps.begin(), impl.overlaps.end(), now, byKey)) {
      impl.events.push_back({TriggerPhase::Enter, now.trigger, now.other, now.triggerUser, now.otherUser});
    }
  }
  std::swap(impl.overlaps, impl.scratch);
  return impl.events;
}

}  // namespace engine
