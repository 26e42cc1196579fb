// Fuzzes the navigation cache reader: the input is a cache file without its trailing checksum,
// which is recomputed here so that the fuzzer explores edited tiles, not checksum failures. A
// mesh that loads is queried the way agents query it.
#include "tests/fuzz/nav_cache/nav_cache_fuzz.h"
#include "engine/core/log.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/navmesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::uint64_t checksum = engine::NavCacheChecksum(bytes);
  bytes.append(reinterpret_cast<const char*>(&checksum), sizeof checksum);

  engine::NavMesh mesh;
  if (!mesh.LoadBytes(bytes, "fuzz.nav", fuzz::kNavLayoutHash)) return 0;
  mesh.PolygonCount();
  const engine::NavQuery query(mesh);
  const std::array<glm::vec3, 4> points{glm::vec3{-7, 0, -3}, glm::vec3{7, 0, 3}, glm::vec3{0, 2, 0},
                                        glm::vec3{-7, 0, 3}};
  glm::vec3 found;
  for (const glm::vec3& p : points) query.SamplePosition(p, 3.0f, found);
  std::array<glm::vec3, 32> corners;
  query.FindPath(points[0], points[1], corners);
  query.FindPath(points[3], points[2], corners);
  engine::NavRaycastHit hit;
  query.Raycast(points[0], points[1], hit);
  return 0;
}
