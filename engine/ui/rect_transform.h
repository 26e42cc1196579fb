#pragma once
// The rectangle of an interface element: anchors on the parent's rectangle, a pivot, an anchored
// position and a size delta. Local rotation and scale come from the object's Transform (its local
// position is not used). Layout (run by the canvas) caches where the rectangle lands on the screen.
//
// Units: canvas units (pixels at scale factor 1). Anchors and pivot are fractions of a rectangle,
// (0, 0) its lower-left corner and (1, 1) its upper-right corner.
#include <cstdint>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  // From the anchor reference point (the anchors' rectangle at the pivot's fraction) to the pivot;
  // z is kept for callers that tween a full 3-vector and is not used by the layout.
  glm::vec3 anchoredPosition3D{0.f};
  // The size minus the anchors' span: with equal anchors it is the size itself.
  glm::vec2 sizeDelta{100.f, 100.f};

  glm::vec2 anchoredPosition() const { return {anchoredPosition3D.x, anchoredPosition3D.y}; }
  void SetAnchoredPosition(glm::vec2 p) { anchoredPosition3D.x = p.x, anchoredPosition3D.y = p.y; }
  // Fills the whole parent rectangle (anchors at the corners, no offsets).
  void Stretch();

  // --- Results of the last layout -----------------------------------------------------------------
  bool laidOut() const { return layoutStamp_ != 0; }
  // The rectangle in its own space, whose origin is the pivot (canvas units).
  const Rect& rect() const { return rect_; }
  // The screen-aligned bounds of the rectangle on the screen (pixels); exact when not rotated.
  const Rect& screenRect() const { return screenRect_; }
  glm::vec2 LocalToScreen(glm::vec2 local) const;
  // The point of the rectangle's own space under a screen point. False when the element has not
  // been laid out or is flattened to nothing (a scale of 0).
  bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;
  bool ContainsScreenPoint(glm::vec2 screen) const;
  // Local space to screen (pixels), as a 2D affine matrix.
  const glm::mat3& localToScreen() const { return toScreen_; }
  // The screen bounds of this rectangle and everything below it (pixels), after layout: a point
  // outside them cannot hit anything in this subtree.
  const Rect& subtreeBounds() const { return subtreeBounds_; }
  void SetSubtreeBounds(const Rect& bounds) { subtreeBounds_ = bounds; }

  // The graphic on the same object, or nullptr; cached until the object's components change.
  Graphic* graphic() const;

  // Places the rectangle in its parent's rectangle (parentRect is in the parent's own space, whose
  // affine map to the screen is parentToScreen). Called by Canvas::Layout.
  void LayOut(const glm::mat3& parentToScreen, const Rect& parentRect, std::uint64_t stamp);
  // Sets the result directly (the canvas's own rectangle, driven by the screen).
  void SetLayout(const glm::mat3& toScreen, const Rect& rect, std::uint64_t stamp);

 private:
  glm::mat3 toScreen_{1.f};
  glm::mat3 toLocal_{1.f};
  bool invertible_ = false;
  Rect rect_;
  Rect screenRect_;
  Rect subtreeBounds_;
  std::uint64_t layoutStamp_ = 0;
  // The graphic lookup, keyed by the object's component count and its last component's serial
  // (components are only ever appended, so any change shows in one of the two).
  mutable Ref<Graphic> graphic_;
  mutable int graphicKeyCount_ = -1;
  mutable std::uint64_t graphicKeySerial_ = 0;
};

// The point in `rect`'s own space (origin at its pivot) under a screen point; false when it cannot
// be told (see RectTransform::ScreenToLocal).
inline bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                               glm::vec2& local) {
  return rect.ScreenToLocal(screen, local);
}

}  // namespace engine::ui
