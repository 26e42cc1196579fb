/*
 * Turns a screen size into a scale and a canvas rectangle, then walks the transform tree, placing
 * rectangles parent first and gathering their screen bounds on the way back up. Enabling and
 * disabling keep a per-world list of canvases in InterfaceState, which InDrawOrder sorts in place
 * whenever it is asked. That state also holds the counters behind layout stamps and enable
 * serials, so both run across all canvases of a world.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/mat3x3.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/interface_state.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
// Gives InDrawOrder something to return by reference when there is no world or no interface state.
const std::vector<Canvas*> kNoCanvases;
}  // namespace

InterfaceState& InterfaceState::Of(World& world) {
  return world.Service<InterfaceState>();
}

InterfaceState* InterfaceState::Find(const World& world) {
  return world.FindService<InterfaceState>();
}

float Canvas::ScaleFactorFor(glm::vec2 screenSize) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.f ? scaleFactor : 1.f;
  if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screenSize.x <= 0.f ||
      screenSize.y <= 0.f)
    return 1.f;
  const glm::vec2 ratio = screenSize / referenceResolution;
  // For an 800x600 reference on a 1600x900 screen the ratios are 2 and 1.5: Expand takes 1.5,
  // Shrink takes 2.
  if (screenMatchMode == ScreenMatchMode::Expand) return std::min(ratio.x, ratio.y);
  if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(ratio.x, ratio.y);
  // Blending in log space makes a screen twice as wide and half as high come out at scale 1 at 0.5.
  float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  float logWidth = std::log2(ratio.x);
  float logHeight = std::log2(ratio.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::Layout(glm::vec2 screenSize) {
  if (scaleMode == ScaleMode::ConstantPixelSize && scaleFactor <= 0.f && !warnedScale_) {
    warnedScale_ = true;
    Log::Warningf("canvas {}: scale factor {} is not positive; laid out at 1", object().name(), scaleFactor);
  }
  scale_ = ScaleFactorFor(screenSize);
  // Canvas units are pixels divided by the scale: 1600x900 at 1.5 gives about 1066.7x600.
  rect_ = Rect{{0.f, 0.f}, screenSize / scale_};
  // Must be set before the walk below, which hands this stamp to every rectangle it lays out.
  stamp_ = ++InterfaceState::Of(world()).layoutStamp;
  glm::mat3 toScreen(1.f);
  toScreen[0][0] = scale_;
  toScreen[1][1] = scale_;
  auto* own = object().GetComponent<RectTransform>();
  if (own) own->SetLayout(toScreen, rect_, stamp_);
  Rect below = LayOutChildren(object().transform(), toScreen, rect_);
  if (own) own->SetSubtreeBounds(Rect::Union(own->screenRect(), below));
}

Rect Canvas::LayOutChildren(Transform& parent, const glm::mat3& parentToScreen, const Rect& parentRect) {
  Rect bounds = Rect::Empty();
  for (Transform* child : parent.children()) {
    // Hidden elements are laid out too, so a test can still ask where they would be.
    if (auto* rt = child->object().GetComponent<RectTransform>()) {
      // Must precede the recursion, since the children are placed with the matrix and rectangle
      // computed here.
      rt->LayOut(parentToScreen, parentRect, stamp_);
      Rect below = LayOutChildren(*child, rt->localToScreen(), rt->rect());
      rt->SetSubtreeBounds(Rect::Union(rt->screenRect(), below));
      bounds = Rect::Union(bounds, rt->subtreeBounds());
    } else {
      // A plain object passes its parent's frame on.
      bounds = Rect::Union(bounds, LayOutChildren(*child, parentToScreen, parentRect));
    }
  }
  return bounds;
}

bool Canvas::isRootCanvas() const {
  // Starting at the parent keeps this canvas from being found as its own ancestor.
  const Transform* parent = object().transform().parent();
  return !parent || !parent->object().GetComponentInParent<Canvas>();
}

void Canvas::OnEnable() {
  InterfaceState& state = InterfaceState::Of(world());
  // A canvas enabled again gets a new serial, so it moves behind its equals in the order and draws
  // on top of them.
  enableSerial_ = ++state.enableSerial;
  state.canvases.push_back(this);
}

void Canvas::OnDisable() {
  if (InterfaceState* state = InterfaceState::Find(world())) std::erase(state->canvases, this);
}

const std::vector<Canvas*>& Canvas::InDrawOrder() {
  World* world = World::CurrentOrNull();
  return world ? InDrawOrder(*world) : kNoCanvases;
}

// Sorts on each call, so a changed sortingOrder takes effect at the next one, which also reorders
// the list earlier callers still hold by reference.
const std::vector<Canvas*>& Canvas::InDrawOrder(const World& world) {
  InterfaceState* state = InterfaceState::Find(world);
  if (!state) return kNoCanvases;
  auto& r = state->canvases;
  // Insertion sort: a handful of canvases, nearly always sorted already, and no allocation.
  auto before = [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                              : a->enableSerial_ < b->enableSerial_;
  };
  for (std::size_t i = 1; i < r.size(); ++i)
    for (std::size_t j = i; j > 0 && before(r[j], r[j - 1]); --j) std::swap(r[j], r[j - 1]);
  return r;
}

}  // namespace engine::ui
