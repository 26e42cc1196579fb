// Writes the nav_cache fuzz target's seed: the cache file of a 16 x 8 m floor (two tiles) with a
// box on it, without the checksum at its end. Usage: nav_cache_seed OUTPUT
#include "engine/nav/navmesh.h"
#include "tests/fuzz/nav_cache/nav_cache_fuzz.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nav_cache_seed OUTPUT\n");
    return 2;
  }
  engine::NavGeometry geometry;
  geometry.AddBox({-8, -1, -4}, {8, 0, 4});
  geometry.AddBox({-1, 0, -1}, {1, 2, 1});
  engine::NavMesh mesh;
  const std::filesystem::path cache = std::filesystem::path(argv[1]).concat(".full");
  if (!mesh.Build(geometry) || !mesh.Save(cache, fuzz::kNavLayoutHash)) return 1;
  std::string bytes;
  {
    std::ifstream in(cache, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(cache);
  bytes.resize(bytes.size() - sizeof(std::uint64_t));
  std::ofstream(argv[1], std::ios::binary) << bytes;
  std::printf("%s: %zu bytes, %d tiles, %d polygons\n", argv[1], bytes.size(), mesh.TileCount(),
              mesh.PolygonCount());
  return 0;
}
