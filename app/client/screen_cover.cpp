/*
 * Searches the canvases of a world for an active, full-size image that takes the pointer, going
 * down only through full-size containers.
 */
#include "app/client/screen_cover.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace app::client {
namespace {

// Compares exactly: anchors at opposite corners with a sizeDelta of (-20, 0) make an inset panel,
// which does not count.
bool FillsParent(const engine::ui::RectTransform& rect) {
  return rect.anchorMin == glm::vec2(0.f) && rect.anchorMax == glm::vec2(1.f) &&
         rect.sizeDelta == glm::vec2(0.f);
}

// Looks at the children, not at the node's own image. A full-size child whose image does not
// qualify ends the search on that branch; its descendants are not looked at.
bool CoversWithPanel(const engine::Transform& node) {
  for (const engine::Transform* child : node.children()) {
    const engine::Object& o = child->object();
    if (!o.activeSelf()) continue;
    const auto* rect = o.GetComponent<engine::ui::RectTransform>();
    if (!rect || !FillsParent(*rect)) continue;
    const auto* image = o.GetComponent<engine::ui::Image>();
    if (image && image->isActiveAndEnabled() && image->raycastTarget && image->color.a > 0.f) return true;
    // A bare full-size container (a group of screens) passes the question on.
    if (!image && CoversWithPanel(*child)) return true;
  }
  return false;
}

}  // namespace

// Nested canvases are skipped here; they are reached, if at all, as children of their root canvas.
bool GameScreenCoversArena(const engine::World& world) {
  for (const engine::ui::Canvas* canvas : engine::ui::Canvas::InDrawOrder(world))
    if (canvas->isRootCanvas() && CoversWithPanel(canvas->object().transform())) return true;
  return false;
}

}  // namespace app::client
