#pragma once
// The extra primitives that give arena pieces and crates a silhouette of their own: headstones with
// a rounded or crossed top and a plinth, hedges with a leafy crest, layered tree crowns, bare
// branches, pillars and posts with base and cap, doors with iron bands, crates with framed edges.
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "app/client/scene_items.h"

namespace app::client {

// `pose` places the piece's centre (no scale), `size` its full extents in metres. Appends what the
// piece's name calls for; true when that replaces the plain block (a crown drawn as layers).
bool AppendBlockDetail(std::string_view name, Primitive shape, const glm::mat4& pose, glm::vec3 size,
                       glm::vec3 colour, std::vector<DrawItem>& out);

// A crate of `size` whose centre `pose` places: the box, its darker frame, and for an ammunition
// crate a painted band.
void AppendCrate(const glm::mat4& pose, glm::vec3 size, glm::vec3 colour, bool ammunition,
                 std::vector<DrawItem>& out);

}  // namespace app::client
