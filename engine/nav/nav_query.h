#pragma once
// Path, nearest-point and visibility queries on a NavMesh (Detour's dtNavMeshQuery). Owns its node
// pool and scratch buffers, so queries allocate nothing; one NavQuery per thread.
#include <glm/glm.hpp>

#include <memory>
#include <span>
#include <vector>

class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMesh;

struct NavQueryDef {
  int maxNodes = 2048;                        // search nodes for path queries
  int maxPathPolygons = 256;                  // longest polygon corridor a path may have
  glm::vec3 searchExtents{2.0f, 4.0f, 2.0f};  // metres, half box around a start or end point
};

struct PathResult {
  int cornerCount = 0;   // corners written, start and end included; 0: no path
  bool partial = false;  // the end was unreachable: the path ends at the nearest reachable point
};

struct NavRaycastHit {
  glm::vec3 point{0.0f};   // where the segment leaves the mesh
  glm::vec3 normal{0.0f};  // of the mesh edge it crosses (horizontal)
  float fraction = 1.0f;   // 0..1 along the segment
};

class NavQuery {
 public:
  // The mesh must outlive the query.
  explicit NavQuery(const NavMesh& mesh, const NavQueryDef& def = {});
  ~NavQuery();
  NavQuery(const NavQuery&) = delete;
  NavQuery& operator=(const NavQuery&) = delete;

  // Whether the query could be made on its mesh; a query that is not ready finds nothing.
  bool IsReady() const { return query_ != nullptr; }

  // Straight path (its turning corners) from start to end, both snapped onto the mesh within the
  // search extents. Writes at most outCorners.size() corners.
  PathResult FindPath(glm::vec3 start, glm::vec3 end, std::span<glm::vec3> outCorners) const;

  // Nearest point on the mesh within maxDistance (metres) of `point`; false when there is none.
  bool SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& out) const;

  // Walks the mesh surface from start towards end; true when an edge of the mesh (a wall) is in the
  // way, with where. False when the segment stays on the mesh or start is off it.
  bool Raycast(glm::vec3 start, glm::vec3 end, NavRaycastHit& out) const;

 private:
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const;
  };
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtQueryFilter> filter_;
  NavQueryDef def_;
  // Scratch of the const queries (Detour's own queries are const the same way).
  std::unique_ptr<unsigned int[]> polygons_;
  std::unique_ptr<float[]> corners_;
  int maxCorners_ = 0;
};

}  // namespace engine
