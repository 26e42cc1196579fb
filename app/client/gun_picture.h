#pragma once
// The picture of a gun on the offer screens: its model's parts seen from the right side (muzzle to
// the right), fitted into a rectangle of the window. Planned as rectangles first (PlanGunPicture, no
// window needed), then painted with Dear ImGui.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

struct ImDrawList;

namespace app::client {

struct PicturePart {
  glm::vec2 min{0.f}, max{0.f};  // window points, y down
  glm::vec3 colour{0.3f};
  bool round = false;  // a cylinder along the gun: drawn with round ends
  float side = 0.f;    // the part's place across the gun (its x): the far side is painted first
};

// The parts of `weapon`'s model, far side first, fitted into the rectangle at `topLeft` of `size`
// with a margin, centred, the model's proportions kept. `out` is cleared first; once it has grown,
// planning allocates nothing.
void PlanGunPicture(std::string_view weapon, glm::vec2 topLeft, glm::vec2 size,
                    std::vector<PicturePart>& out);

void PaintGunPicture(ImDrawList& list, std::string_view weapon, glm::vec2 topLeft, glm::vec2 size,
                     std::vector<PicturePart>& scratch);

}  // namespace app::client
