/*
 * Operates buttons and sliders by sending pointer events at screen points, and reports whether the
 * intended element took them; it can also write the active element tree as text. Press and
 * DragSlider resolve a path or name to a component, refresh the layout, derive a point from the
 * rectangle, check what lies there and only then send events. A failed step logs a warning and is
 * returned to the caller. Listeners run inside these calls, so the interface may have changed
 * afterwards.
 */
#include "engine/ui/ui_driver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine::ui {

const char* PressOutcomeName(PressOutcome outcome) {
  switch (outcome) {
    case PressOutcome::Pressed:
      return "pressed";
    case PressOutcome::NotFound:
      return "not found";
    case PressOutcome::Hidden:
      return "hidden";
    case PressOutcome::NoRectangle:
      return "without a rectangle";
    case PressOutcome::Covered:
      return "covered";
    case PressOutcome::Unreachable:
      return "unreachable";
    case PressOutcome::NotInteractable:
      return "not interactable";
  }
  return "?";
}

UiDriver::UiDriver(World& world) : world_(world) {}

EventSystem& UiDriver::events() {
  if (EventSystem* es = EventSystem::current(world_)) return *es;
  // Press, DragSlider and Dump can therefore add an object to a world without an enabled event
  // system.
  Object& holder = world_.CreateObject("EventSystem");
  return holder.AddComponent<EventSystem>();
}

namespace {
// Depth first, parent before children. Inactive objects match too, which lets Press answer Hidden
// instead of NotFound.
Object* FindInTree(Object& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (Transform* child : o.transform().children())
    if (Object* hit = FindInTree(child->object(), name)) return hit;
  return nullptr;
}
}  // namespace

// For "Menu/Panel/Play" the root must be named Menu and "Panel/Play" is looked up below it. When
// that fails, the next root of the same name is tried.
Object* UiDriver::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  std::vector<Object*> roots;
  world_.Roots(roots);
  for (Object* root : roots) {
    if (root->name() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->object();
  }
  return nullptr;
}

Object* UiDriver::FindByName(std::string_view name) const {
  std::vector<Object*> roots;
  world_.Roots(roots);
  for (Object* root : roots)
    if (Object* hit = FindInTree(*root, name)) return hit;
  return nullptr;
}

Object* UiDriver::Locate(std::string_view pathOrName) const {
  return pathOrName.find('/') != std::string_view::npos ? Find(pathOrName) : FindByName(pathOrName);
}

std::string UiDriver::PathOf(const Object& object) {
  std::string path = object.name();
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    path = t->object().name() + "/" + path;
  return path;
}

PressOutcome UiDriver::Press(std::string_view pathOrName) {
  Object* o = Locate(pathOrName);
  Button* button = o ? o->GetComponent<Button>() : nullptr;
  if (!button) {
    Log::Warningf("ui driver: no button at \"{}\"; nothing pressed", pathOrName);
    return PressOutcome::NotFound;
  }
  return Press(*button);
}

PressOutcome UiDriver::Press(Button& button) {
  Object& o = button.object();
  std::string path = PathOf(o);
  if (!o.activeInHierarchy()) {
    Log::Warningf("ui driver: button {} is hidden; nothing pressed", path);
    return PressOutcome::Hidden;
  }
  EventSystem& es = events();
  es.LayoutAll();
  auto* rt = o.GetComponent<RectTransform>();
  if (!rt || !rt->laidOut()) {
    Log::Warningf("ui driver: button {} has no laid-out rectangle under a canvas; nothing pressed", path);
    return PressOutcome::NoRectangle;
  }
  // The centre is in pivot space: pivot (0, 0) and size 100x40 give (50, 20), not the origin.
  glm::vec2 centre = rt->LocalToScreen(rt->rect().center());
  Object* top = es.Raycast(centre);
  if (!top) {
    Log::Warningf("ui driver: button {} has no raycast-target graphic at its centre; nothing pressed", path);
    return PressOutcome::Unreachable;
  }
  // Read before the tap: a button whose listener hides it has still taken the tap.
  const bool couldReact = button.interactable && button.isActiveAndEnabled();
  Object* clicked = es.Click(centre);
  // The receiver is compared rather than the element hit, since a label on the button passes the
  // tap up to it. On Covered the tap has already been delivered to whatever receiver was there, if
  // any.
  if (clicked != &o) {
    Log::Warningf("ui driver: button {} is covered; the tap went to {}", path,
                  top ? PathOf(*top) : std::string("nothing"));
    return PressOutcome::Covered;
  }
  if (!couldReact) {
    Log::Warningf("ui driver: button {} is not interactable; it ignored the tap", path);
    return PressOutcome::NotInteractable;
  }
  return PressOutcome::Pressed;
}

bool UiDriver::DragSlider(std::string_view pathOrName, float value) {
  Object* o = Locate(pathOrName);
  Slider* slider = o ? o->GetComponent<Slider>() : nullptr;
  if (!slider) {
    Log::Warningf("ui driver: no slider at \"{}\"; nothing dragged", pathOrName);
    return false;
  }
  return DragSlider(*slider, value);
}

namespace {
// The screen point of a normalized position along the slider, on its centre line.
glm::vec2 PointAlong(const Slider& slider, const RectTransform& rt, float t) {
  const Rect& r = rt.rect();
  using D = Slider::Direction;
  // Mirrors ValueAtScreenPoint so that the two undo each other: TopToBottom, t 0.25, y from -100
  // to 100 gives 0.75 and y 50, which reads back as 0.25.
  if (slider.direction == D::RightToLeft || slider.direction == D::TopToBottom) t = 1.f - t;
  bool horizontal = slider.direction == D::LeftToRight || slider.direction == D::RightToLeft;
  glm::vec2 local = r.center();
  if (horizontal)
    local.x = r.min.x + r.size.x * t;
  else
    local.y = r.min.y + r.size.y * t;
  return rt.LocalToScreen(local);
}
}  // namespace

bool UiDriver::DragSlider(Slider& slider, float value) {
  Object& o = slider.object();
  std::string path = PathOf(o);
  if (!o.activeInHierarchy()) {
    Log::Warningf("ui driver: slider {} is hidden; nothing dragged", path);
    return false;
  }
  EventSystem& es = events();
  es.LayoutAll();
  auto* rt = o.GetComponent<RectTransform>();
  if (!rt || !rt->laidOut()) {
    Log::Warningf("ui driver: slider {} has no laid-out rectangle under a canvas; nothing dragged", path);
    return false;
  }
  float range = slider.maxValue - slider.minValue;
  // Works with reversed limits: from 10 to 0, value 4 gives -6 / -10 = 0.6. Equal limits would
  // divide by zero, so they give 0.
  float target = range != 0.f ? (value - slider.minValue) / range : 0.f;
  // Pressing where the value already stands keeps the press from making it jump.
  glm::vec2 from = PointAlong(slider, *rt, slider.normalizedValue());
  // A value beyond the limits stops at the nearer end; for 1.5 on 0 to 1 the slider ends at 1 and
  // the check below returns false.
  glm::vec2 to = PointAlong(slider, *rt, std::clamp(target, 0.f, 1.f));
  Object* top = es.Raycast(from);
  if (!top) {
    Log::Warningf("ui driver: slider {} has no raycast-target graphic under the pointer; nothing dragged",
                  path);
    return false;
  }
  es.PointerDown(from);
  if (es.pressed() != &o) {
    // Let go again so the pointer is not left held; a receiver that took the press still gets its
    // up here.
    es.PointerUp(from);
    Log::Warningf("ui driver: slider {} is covered; the press went to {}", path,
                  top ? PathOf(*top) : std::string("nothing"));
    return false;
  }
  // The move sends the drag that sets the value; PointerUp sends none.
  es.PointerMove(to);
  es.PointerUp(to);
  // Allows for rounding on the way to the screen and back. On 0 to 10 with whole numbers, asking
  // for 3.4 ends at 3, within 0.5.
  float tolerance = std::max(std::abs(range) * 1e-3f, slider.wholeNumbers ? 0.5f : 0.f);
  if (std::abs(slider.value() - value) > tolerance) {
    Log::Warningf("ui driver: slider {} ended at {} instead of {}", path, slider.value(), value);
    return false;
  }
  return true;
}

namespace {
// Writes one line, such as: Menu/Play [Image Button] sprite=plate off @(590,340 100x40). Disabled
// images, texts, buttons and sliders are left out, and a rectangle with nothing else to name is a
// Panel.
void DumpElement(Object& o, bool withRects, std::string& out) {
  std::string kinds;
  std::string details;
  auto kind = [&kinds](const char* k) { kinds += kinds.empty() ? k : std::string(" ") + k; };
  auto alpha = [&details](float a) {
    if (a < 1.f) details += fmt::format(" alpha={:.2f}", a);
  };
  if (o.GetComponent<Canvas>()) kind("Canvas");
  if (auto* image = o.GetComponent<Image>(); image && image->isActiveAndEnabled()) {
    kind("Image");
    if (!image->sprite.empty()) details += fmt::format(" sprite={}", image->sprite);
    alpha(image->color.a);
  }
  if (auto* text = o.GetComponent<Text>(); text && text->isActiveAndEnabled()) {
    kind("Text");
    details += fmt::format(" \"{}\"", text->text());
    alpha(text->color.a);
  }
  if (auto* button = o.GetComponent<Button>(); button && button->isActiveAndEnabled()) {
    kind("Button");
    if (!button->interactable) details += " off";
  }
  if (auto* slider = o.GetComponent<Slider>(); slider && slider->isActiveAndEnabled()) {
    kind("Slider");
    details += fmt::format(" value={}", slider->value());
    if (!slider->interactable) details += " off";
  }
  auto* rt = o.GetComponent<RectTransform>();
  if (kinds.empty() && rt) kind("Panel");
  // DumpTree still goes on to its children.
  if (kinds.empty()) return;  // a plain object: not an element
  out += fmt::format("{} [{}]{}", UiDriver::PathOf(o), kinds, details);
  if (withRects && rt && rt->laidOut()) {
    const Rect& r = rt->screenRect();
    out += fmt::format(" @({:.0f},{:.0f} {:.0f}x{:.0f})", r.min.x, r.min.y, r.size.x, r.size.y);
  }
  out += '\n';
}

void DumpTree(Object& o, bool withRects, std::string& out) {
  if (!o.activeSelf()) return;
  DumpElement(o, withRects, out);
  for (Transform* child : o.transform().children()) DumpTree(child->object(), withRects, out);
}
}  // namespace

std::string UiDriver::Dump(bool withRects) {
  EventSystem& es = events();
  es.LayoutAll();
  std::string out;
  // Later lines belong to canvases drawn later. Nested canvases are written within their root's
  // tree, so listing them here would repeat them.
  for (Canvas* canvas : Canvas::InDrawOrder(world_))
    if (canvas->isRootCanvas()) DumpTree(canvas->object(), withRects, out);
  return out;
}

}  // namespace engine::ui
