/*
 * Compares the aspect ratios of sprite and canvas, then matches one axis and enlarges the other.
 * Missing parts or empty sizes leave the rectangle alone and log one warning.
 */
#include "game/widgets/bg_resize.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"

namespace game {

void BGResize::Resize() {
  auto* image = object().GetComponent<engine::ui::Image>();
  auto* own = object().GetComponent<engine::ui::RectTransform>();
  if (!canvas || !image || !own) {
    if (!std::exchange(warned_, true))
      engine::Log::Warningf("BGResize on '{}': needs a canvas rectangle, an image and a rectangle of its own",
                            object().name());
    return;
  }
  canvasW = canvas->rect().size.x;
  canvasH = canvas->rect().size.y;
  imgW = image->spriteSize.x;
  imgH = image->spriteSize.y;
  if (canvasW <= 0 || canvasH <= 0 || imgW <= 0 || imgH <= 0) {
    if (!std::exchange(warned_, true))
      engine::Log::Warningf(
          "BGResize on '{}': canvas {} x {}, image {} x {}; a size of 0 leaves the image as it is",
          object().name(), canvasW, canvasH, imgW, imgH);
    return;
  }
  const float a = imgW / imgH;
  const float b = canvasW / canvasH;
  glm::vec2 size{canvasW, canvasH};
  // A 1000 x 500 image on a 1600 x 1000 canvas has ratios 2 and 1.6, so it becomes 2000 x 1000.
  if (a > b)
    size = {a * canvasH, canvasH};
  else if (a < b)
    size = {canvasW, canvasW / a};
  // sizeDelta is the full size only while the rectangle's anchors coincide.
  own->sizeDelta = size;
}

}  // namespace game
