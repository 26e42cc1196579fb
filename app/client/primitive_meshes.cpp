#include "app/client/primitive_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>

namespace app::client {
namespace {

constexpr float kTau = 6.28318530718f;

void Quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  for (glm::vec3 p : {a, b, c, a, c, d}) out.push_back({p, n});
}

void Box(std::vector<MeshVertex>& out) {
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.f, 1.f}) {
      glm::vec3 n(0.f);
      n[axis] = sign;
      glm::vec3 u(0.f), v(0.f);
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      glm::vec3 c = n * 0.5f;
      Quad(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
}

glm::vec3 Around(float angle, float radius, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// A flat disc facing up (+1) or down (-1) at height y.
void Disc(std::vector<MeshVertex>& out, int sides, float y, float facing) {
  glm::vec3 n(0.f, facing, 0.f), centre(0.f, y, 0.f);
  for (int k = 0; k < sides; ++k) {
    float a0 = kTau * float(k) / float(sides), a1 = kTau * float(k + 1) / float(sides);
    out.push_back({centre, n});
    out.push_back({Around(a0, 0.5f, y), n});
    out.push_back({Around(a1, 0.5f, y), n});
  }
}

// The side of a solid of revolution between two rings (radius r at height y), smooth-shaded.
void Band(std::vector<MeshVertex>& out, int sides, float r0, float y0, glm::vec2 n0, float r1, float y1,
          glm::vec2 n1) {
  // n0 / n1: the profile's outward normal (radial, up) at each ring.
  for (int k = 0; k < sides; ++k) {
    float a0 = kTau * float(k) / float(sides), a1 = kTau * float(k + 1) / float(sides);
    auto normal = [](float a, glm::vec2 n) {
      return glm::normalize(glm::vec3(n.x * std::cos(a), n.y, n.x * std::sin(a)));
    };
    MeshVertex p00{Around(a0, r0, y0), normal(a0, n0)}, p10{Around(a1, r0, y0), normal(a1, n0)};
    MeshVertex p01{Around(a0, r1, y1), normal(a0, n1)}, p11{Around(a1, r1, y1), normal(a1, n1)};
    // At a pole one ring is a point: one of the two triangles has no area and is left out.
    if (r0 > 1e-6f)
      for (const MeshVertex& v : {p00, p10, p11}) out.push_back(v);
    if (r1 > 1e-6f)
      for (const MeshVertex& v : {p00, p11, p01}) out.push_back(v);
  }
}

void Cylinder(std::vector<MeshVertex>& out, int sides) {
  Band(out, sides, 0.5f, -0.5f, {1.f, 0.f}, 0.5f, 0.5f, {1.f, 0.f});
  Disc(out, sides, 0.5f, 1.f);
  Disc(out, sides, -0.5f, -1.f);
}

void Cone(std::vector<MeshVertex>& out, int sides) {
  // The side's normal leans up by the slope: radius 0.5 over height 1.
  glm::vec2 n = glm::normalize(glm::vec2(1.f, 0.5f));
  Band(out, sides, 0.5f, -0.5f, n, 0.f, 0.5f, n);
  Disc(out, sides, -0.5f, -1.f);
}

// Radius 0.5 across, height 1: a cylinder of height 0.5 between two half-spheres of radius 0.25
// squashed to fit, so the whole stays inside the unit cube whatever the scale.
void Capsule(std::vector<MeshVertex>& out, int sides) {
  // Rings along each cap in step with the sides, so a coarse capsule is coarse all over.
  const int kRings = std::max(2, sides / 5);
  constexpr float kCap = 0.25f;  // height of each end cap
  Band(out, sides, 0.5f, -0.5f + kCap, {1.f, 0.f}, 0.5f, 0.5f - kCap, {1.f, 0.f});
  for (float end : {1.f, -1.f}) {
    for (int ring = 0; ring < kRings; ++ring) {
      float t0 = float(ring) / float(kRings) * kTau / 4.f, t1 = float(ring + 1) / float(kRings) * kTau / 4.f;
      float base = end * (0.5f - kCap);
      // An ellipse of radii 0.5 (across) and kCap (up); its normal scales the other way round.
      auto normal = [&](float t) {
        return glm::normalize(glm::vec2(std::cos(t) / 0.5f, end * std::sin(t) / kCap));
      };
      float y0 = base + end * kCap * std::sin(t0), y1 = base + end * kCap * std::sin(t1);
      if (end > 0.f)
        Band(out, sides, 0.5f * std::cos(t0), y0, normal(t0), 0.5f * std::cos(t1), y1, normal(t1));
      else
        Band(out, sides, 0.5f * std::cos(t1), y1, normal(t1), 0.5f * std::cos(t0), y0, normal(t0));
    }
  }
}

// Radius 0.5: rings of latitude, each band smooth-shaded by the sphere's own normals.
void Sphere(std::vector<MeshVertex>& out, int sides) {
  const int rings = std::max(sides / 2, 3);
  for (int ring = 0; ring < rings; ++ring) {
    const float t0 = kTau / 2.f * (float(ring) / float(rings) - 0.5f);
    const float t1 = kTau / 2.f * (float(ring + 1) / float(rings) - 0.5f);
    const glm::vec2 n0{std::cos(t0), std::sin(t0)}, n1{std::cos(t1), std::sin(t1)};
    Band(out, sides, 0.5f * n0.x, 0.5f * n0.y, n0, 0.5f * n1.x, 0.5f * n1.y, n1);
  }
}

}  // namespace

void BuildPrimitive(Primitive primitive, int sides, std::vector<MeshVertex>& out) {
  out.clear();
  sides = std::max(sides, 3);
  switch (primitive) {
    case Primitive::Box:
      Box(out);
      break;
    case Primitive::Cylinder:
      Cylinder(out, sides);
      break;
    case Primitive::Cone:
      Cone(out, sides);
      break;
    case Primitive::Capsule:
      Capsule(out, sides);
      break;
    case Primitive::Sphere:
      Sphere(out, sides);
      break;
  }
}

IndexedMesh Indexed(const std::vector<MeshVertex>& triangles) {
  IndexedMesh mesh;
  mesh.indices.reserve(triangles.size());
  // Neighbouring triangles build their shared corners from the same numbers, so exact equality finds them.
  std::map<std::array<float, 6>, unsigned> seen;
  for (const MeshVertex& v : triangles) {
    const std::array<float, 6> key{v.position.x, v.position.y, v.position.z,
                                   v.normal.x,   v.normal.y,   v.normal.z};
    const auto [at, added] = seen.try_emplace(key, unsigned(mesh.vertices.size()));
    if (added) mesh.vertices.push_back(v);
    mesh.indices.push_back(at->second);
  }
  return mesh;
}

bool DrawnCoarse(Primitive primitive, const glm::mat4& model, glm::vec3 camera) {
  if (primitive == Primitive::Box) return false;
  const float halfExtent =
      0.5f * std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                       glm::length(glm::vec3(model[2]))});
  return glm::length(glm::vec3(model[3]) - camera) - halfExtent > kCoarseMeshMetres;
}

bool MayBeSeen(const glm::mat4& model, const glm::mat4& viewProjection) {
  const glm::mat4 toClip = viewProjection * model;
  // One bit per side of the view (left, right, below, above, near, far) that every corner lies beyond.
  unsigned beyondAll = 0x3f;
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec4 p = toClip * glm::vec4(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                           corner & 4 ? 0.5f : -0.5f, 1.f);
    unsigned beyond = 0;
    if (p.x < -p.w) beyond |= 1u;
    if (p.x > p.w) beyond |= 2u;
    if (p.y < -p.w) beyond |= 4u;
    if (p.y > p.w) beyond |= 8u;
    if (p.z < -p.w) beyond |= 16u;
    if (p.z > p.w) beyond |= 32u;
    beyondAll &= beyond;
    if (beyondAll == 0) return true;
  }
  return false;
}

}  // namespace app::client
