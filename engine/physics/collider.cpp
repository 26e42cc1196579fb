/*
 * Each factory starts from ColliderShape's defaults and sets the kind and the fields that kind
 * uses. Sizes and indices are not checked here; PhysicsWorld::AddCollider does that and refuses
 * bad ones.
 */
#include "engine/physics/collider.h"

#include <utility>

namespace engine {

ColliderShape ColliderShape::Box(glm::vec3 halfExtents) {
  ColliderShape shape;
  shape.kind = ShapeKind::Box;
  shape.halfExtents = halfExtents;
  return shape;
}

ColliderShape ColliderShape::Sphere(float radius) {
  ColliderShape shape;
  shape.kind = ShapeKind::Sphere;
  shape.radius = radius;
  return shape;
}

ColliderShape ColliderShape::Capsule(float radius, float totalHeight) {
  ColliderShape shape;
  shape.kind = ShapeKind::Capsule;
  shape.radius = radius;
  shape.height = totalHeight;
  return shape;
}

ColliderShape ColliderShape::Mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  ColliderShape shape;
  shape.kind = ShapeKind::TriangleMesh;
  // Moving lets a caller that passes temporaries hand over its arrays without copying them.
  shape.vertices = std::move(vertices);
  shape.indices = std::move(indices);
  return shape;
}

}  // namespace engine
