/*
 * Answers path, nearest-point and wall queries by snapping world points onto the mesh and leaving
 * the search to Detour. The constructor sets query_ only once Detour's init has succeeded, and
 * each query tests it first, so an object without a usable mesh reports no result. FindPath and
 * Raycast are const yet write to shared scratch buffers, so calls on one object must not overlap.
 */
#include "engine/nav/nav_query.h"

#include "engine/core/log.h"
#include "engine/nav/nav_alloc.h"
#include "engine/nav/nav_flags.h"
#include "engine/nav/navmesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>

namespace engine {
namespace {

// The header only forward-declares Detour's types, so polygons_ is an unsigned int array that the
// queries pass to Detour as dtPolyRef*.
static_assert(sizeof(dtPolyRef) == sizeof(unsigned int), "polygon scratch is sized for 32-bit polygon refs");

constexpr int kMaxStraightCorners = 256;

}  // namespace

void NavQuery::QueryDeleter::operator()(dtNavMeshQuery* query) const {
  dtFreeNavMeshQuery(query);
}

NavQuery::NavQuery(const NavMesh& mesh, const NavQueryDef& def) : def_(def) {
  nav::InstallAllocationCounter();
  def_.maxPathPolygons = std::max(def_.maxPathPolygons, 1);
  if (!mesh.HasMesh()) {
    Log::Warning("navigation query: the mesh is empty; every query answers \"no path\"");
    return;
  }
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.Detour(), std::max(def_.maxNodes, 16)))) {
    Log::Warning(
        "navigation query: Detour could not allocate the search nodes; every query answers \"no path\"");
    return;
  }
  query_ = std::move(query);
  filter_ = std::make_unique<dtQueryFilter>();
  filter_->setIncludeFlags(nav::kWalkableFlag);
  filter_->setExcludeFlags(0);
  polygons_ = std::make_unique<unsigned int[]>(static_cast<std::size_t>(def_.maxPathPolygons));
  maxCorners_ = kMaxStraightCorners;
  corners_ = std::make_unique<float[]>(static_cast<std::size_t>(maxCorners_) * 3);
}

NavQuery::~NavQuery() = default;

PathResult NavQuery::FindPath(glm::vec3 start, glm::vec3 end, std::span<glm::vec3> outCorners) const {
  PathResult result;
  if (!query_ || outCorners.empty()) return result;
  const float* extents = &def_.searchExtents.x;
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  float startPoint[3];
  float endPoint[3];
  query_->findNearestPoly(&start.x, extents, filter_.get(), &startRef, startPoint);
  query_->findNearestPoly(&end.x, extents, filter_.get(), &endRef, endPoint);
  // Detour leaves a ref at 0 when no accepted polygon touches the search box, so this also covers
  // points off the mesh.
  if (!startRef || !endRef) return result;

  int polygonCount = 0;
  dtPolyRef* polygons = polygons_.get();
  const dtStatus status = query_->findPath(startRef, endRef, startPoint, endPoint, filter_.get(), polygons,
                                           &polygonCount, def_.maxPathPolygons);
  if (dtStatusFailed(status) || polygonCount == 0) return result;
  // A corridor cut off at maxPathPolygons counts as partial too: with a limit of 256, a route
  // across 300 polygons ends at the 256th, which is not endRef.
  result.partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polygons[polygonCount - 1] != endRef;
  if (result.partial) {
    // Aim at the point of the last reachable polygon nearest to the wanted end.
    float reachable[3];
    query_->closestPointOnPoly(polygons[polygonCount - 1], endPoint, reachable, nullptr);
    dtVcopy(endPoint, reachable);
  }
  int cornerCount = 0;
  // The smaller buffer sets the limit: a span of 300 still gets at most 256 corners, and a longer
  // route keeps those nearest the start.
  const int maxCorners = std::min(static_cast<int>(outCorners.size()), maxCorners_);
  query_->findStraightPath(startPoint, endPoint, polygons, polygonCount, corners_.get(), nullptr, nullptr,
                           &cornerCount, maxCorners);
  for (int i = 0; i < cornerCount; ++i) {
    outCorners[static_cast<std::size_t>(i)] = {corners_[3 * i], corners_[3 * i + 1], corners_[3 * i + 2]};
  }
  result.cornerCount = cornerCount;
  return result;
}

bool NavQuery::SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& out) const {
  if (!query_ || !(maxDistance > 0)) return false;
  // With maxDistance 2, a point found 1.5 away on each axis is inside this box but about 2.6 away,
  // so the distance test below rejects it.
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(&point.x, extents, filter_.get(), &ref, nearest)) || !ref)
    return false;
  const glm::vec3 found{nearest[0], nearest[1], nearest[2]};
  // The search box is a cube; the answer must lie within the sphere.
  if (glm::distance(found, point) > maxDistance) return false;
  out = found;
  return true;
}

bool NavQuery::Raycast(glm::vec3 start, glm::vec3 end, NavRaycastHit& out) const {
  if (!query_) return false;
  dtPolyRef startRef = 0;
  float startPoint[3];
  query_->findNearestPoly(&start.x, &def_.searchExtents.x, filter_.get(), &startRef, startPoint);
  if (!startRef) return false;
  float fraction = 0;
  float normal[3] = {};
  int visited = 0;
  const dtStatus status = query_->raycast(startRef, startPoint, &end.x, filter_.get(), &fraction, normal,
                                          polygons_.get(), &visited, def_.maxPathPolygons);
  // FLT_MAX is Detour's answer for a ray that reached its end without meeting a wall.
  if (dtStatusFailed(status) || fraction == FLT_MAX) return false;
  const glm::vec3 from{startPoint[0], startPoint[1], startPoint[2]};
  out.fraction = fraction;
  // Measured from the snapped start: from x = 0 to x = 10, a fraction of 0.25 gives x = 2.5. The
  // height is interpolated along the segment, not read from the mesh.
  out.point = from + (end - from) * fraction;
  out.normal = {normal[0], normal[1], normal[2]};
  return true;
}

}  // namespace engine
