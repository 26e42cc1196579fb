#pragma once
// A canvas: the root of an interface, a component on a root object. It maps the screen to canvas
// units (constant pixel size, or scaled with the screen size against a reference resolution) and lays
// out every rectangle below it. Enabled canvases are listed in draw order for the event system.
#include <cstdint>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace engine::ui {

enum class ScaleMode {
  ConstantPixelSize,    // one canvas unit is scaleFactor pixels whatever the screen
  ScaleWithScreenSize,  // the reference resolution is stretched to the screen, see screenMatchMode
};

// How a canvas that scales with the screen size meets a screen of another shape.
enum class ScreenMatchMode {
  MatchWidthOrHeight,  // blends the width and height scales, see matchWidthOrHeight
  Expand,              // all of the reference fits; the canvas grows along the screen's longer side
  Shrink,              // the reference covers the screen; the canvas is cut along the longer side
};

class Canvas : public Component {
 public:
  ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.f;                      // pixels per canvas unit, constant pixel size
  glm::vec2 referenceResolution{800.f, 600.f};  // pixels, scale with screen size
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 matches the width, 1 the height, between blends the two (logarithmically).
  float matchWidthOrHeight = 0.f;
  int sortingOrder = 0;  // higher canvases are drawn later, on top

  // Pixels per canvas unit on a screen of that size (pixels).
  float ScaleFactorFor(glm::vec2 screenSize) const;
  // Lays out every rectangle below this canvas for a screen of that size (pixels). Allocates nothing.
  void Layout(glm::vec2 screenSize);
  // The canvas's own rectangle in canvas units, lower-left corner at 0, after Layout.
  const Rect& rect() const { return rect_; }
  float currentScale() const { return scale_; }

  // A canvas whose object is below another canvas belongs to that one and is laid out with it.
  bool isRootCanvas() const;
  // Enabled canvases of the world in draw order (sorting order, then enable order), sorted in place
  // without allocating. Valid until a canvas is enabled or disabled. Without a world: the current one.
  static const std::vector<Canvas*>& InDrawOrder(const World& world);
  static const std::vector<Canvas*>& InDrawOrder();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Returns the screen bounds of everything laid out below `parent`.
  Rect LayOutChildren(Transform& parent, const glm::mat3& parentToScreen, const Rect& parentRect);
  Rect rect_;
  float scale_ = 1.f;
  std::uint64_t stamp_ = 0;
  std::uint64_t enableSerial_ = 0;
  bool warnedScale_ = false;
};

}  // namespace engine::ui
