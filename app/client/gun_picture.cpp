#include "app/client/gun_picture.h"

#include <imgui.h>

#include <algorithm>

#include "app/client/gun_models.h"

namespace app::client {
namespace {

constexpr float kMargin = 0.1f;  // of the rectangle, on each side

ImU32 Colour(glm::vec3 rgb) {
  const glm::vec3 c = glm::clamp(rgb, glm::vec3(0.f), glm::vec3(1.f));
  return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, 1.f});
}

}  // namespace

void PlanGunPicture(std::string_view weapon, glm::vec2 topLeft, glm::vec2 size,
                    std::vector<PicturePart>& out) {
  out.clear();
  const GunModel& model = GunModelFor(weapon);
  const GunBounds bounds = BoundsOf(model);
  const glm::vec2 span(bounds.size().z, bounds.size().y);  // along the gun, up
  if (span.x <= 0.f || span.y <= 0.f || size.x <= 0.f || size.y <= 0.f) return;
  const glm::vec2 room = size * (1.f - 2.f * kMargin);
  const float scale = std::min(room.x / span.x, room.y / span.y);
  const glm::vec2 centre = topLeft + size * 0.5f;
  const glm::vec2 middle((bounds.min.z + bounds.max.z) * 0.5f, (bounds.min.y + bounds.max.y) * 0.5f);
  // Seen from the right: the gun's z runs to the right, its y up (the window's y runs down).
  auto place = [&](float z, float y) { return centre + glm::vec2(z - middle.x, middle.y - y) * scale; };
  for (const GunPart& part : model.parts) {
    const glm::vec2 low = place(part.centre.z - 0.5f * part.size.z, part.centre.y - 0.5f * part.size.y);
    const glm::vec2 high = place(part.centre.z + 0.5f * part.size.z, part.centre.y + 0.5f * part.size.y);
    out.push_back({glm::min(low, high), glm::max(low, high), part.colour,
                   part.primitive != Primitive::Box && part.lengthwise, part.centre.x});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const PicturePart& a, const PicturePart& b) { return a.side < b.side; });
}

void PaintGunPicture(ImDrawList& list, std::string_view weapon, glm::vec2 topLeft, glm::vec2 size,
                     std::vector<PicturePart>& scratch) {
  PlanGunPicture(weapon, topLeft, size, scratch);
  for (const PicturePart& part : scratch) {
    const ImVec2 min(part.min.x, part.min.y), max(part.max.x, part.max.y);
    const float rounding = part.round ? 0.5f * std::min(max.x - min.x, max.y - min.y) : 1.f;
    // Lit from above: the upper half a little lighter than the lower, and a dark rim round the part.
    list.AddRectFilled(min, max, Colour(part.colour * 0.85f), rounding);
    list.AddRectFilled(min, ImVec2(max.x, 0.5f * (min.y + max.y)), Colour(part.colour * 1.15f + 0.04f),
                       rounding);
    list.AddRect(min, max, IM_COL32(10, 10, 12, 230), rounding, 0, 1.f);
  }
}

}  // namespace app::client
