/*
 * Turns pointer positions into calls on PointerReceiver components. A point is hit-tested against
 * the laid-out canvases from the front backwards, the hit is walked up to an object with a
 * receiver, and Deliver calls the enabled receivers there. Hover, press and click targets are kept
 * between calls, so a down must come before its up. Raycast and ReceiverAt use the last layout;
 * the pointer calls refresh it first.
 */
#include "engine/ui/event_system.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/interface_state.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
// The first object from `o` upwards with an enabled pointer receiver.
Object* ReceiverFrom(Object* o) {
  // The walk starts at the hit itself, so a label without a receiver hands over to the button
  // above it; null in gives null out.
  for (; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr) {
    for (int i = 0; i < o->componentCount(); ++i) {
      Component& c = o->componentAt(i);
      if (c.isActiveAndEnabled() && dynamic_cast<PointerReceiver*>(&c)) return o;
    }
  }
  return nullptr;
}
}  // namespace

EventSystem* EventSystem::current() {
  World* world = World::CurrentOrNull();
  return world ? current(*world) : nullptr;
}

EventSystem* EventSystem::current(const World& world) {
  InterfaceState* state = InterfaceState::Find(world);
  return state ? state->eventSystem.get() : nullptr;
}

void EventSystem::OnEnable() {
  InterfaceState& state = InterfaceState::Of(world());
  if (!state.eventSystem) state.eventSystem = Ref<EventSystem>(*this);
}

void EventSystem::OnDisable() {
  if (InterfaceState* state = InterfaceState::Find(world()); state && state->eventSystem.get() == this)
    state->eventSystem.Reset();
  hovered_.Reset();
  pressed_.Reset();
  held_ = false;
}

void EventSystem::LayoutAll() {
  for (Canvas* canvas : Canvas::InDrawOrder(world()))
    if (canvas->isRootCanvas()) canvas->Layout(screenSize);
}

// Returns the frontmost hit in this subtree. The node itself is tested last because its children
// are drawn over it.
Object* EventSystem::RaycastBelow(Transform& node, glm::vec2 screen) const {
  Object& o = node.object();
  if (!o.activeSelf()) return nullptr;  // a hidden panel hides everything below it
  auto* rt = o.GetComponent<RectTransform>();
  if (rt && rt->laidOut() && !rt->subtreeBounds().Contains(screen))
    return nullptr;  // nothing here reaches it
  // Children are drawn after their parent and later siblings after earlier ones: test from the top.
  const auto& children = node.children();
  for (std::size_t i = children.size(); i-- > 0;)
    if (Object* hit = RaycastBelow(*children[i], screen)) return hit;
  if (!rt) return nullptr;
  Graphic* graphic = rt->graphic();
  if (!graphic || !graphic->raycastTarget || !graphic->isActiveAndEnabled()) return nullptr;
  // Tested in local space, so the corners of a rotated element's screen bounds do not count as
  // hits.
  return rt->ContainsScreenPoint(screen) ? &o : nullptr;
}

Object* EventSystem::Raycast(glm::vec2 screen) const {
  const auto& canvases = Canvas::InDrawOrder(world());
  for (std::size_t i = canvases.size(); i-- > 0;) {
    Canvas& canvas = *canvases[i];
    if (!canvas.isRootCanvas()) continue;
    if (Object* hit = RaycastBelow(canvas.object().transform(), screen)) return hit;
  }
  return nullptr;
}

Object* EventSystem::ReceiverAt(glm::vec2 screen) const {
  return ReceiverFrom(Raycast(screen));
}

template <class Fn>
void EventSystem::Deliver(Object* receiver, Fn&& fn) {
  if (!receiver) return;
  // By index and re-checked: a listener may switch components off or add new ones.
  for (int i = 0; i < receiver->componentCount(); ++i) {
    Component& c = receiver->componentAt(i);
    if (!c.isActiveAndEnabled()) continue;
    if (auto* r = dynamic_cast<PointerReceiver*>(&c)) fn(*r);
  }
}

void EventSystem::PointerMove(glm::vec2 screen) {
  pointerPosition_ = screen;
  LayoutAll();
  Object* hit = Raycast(screen);
  Object* now = ReceiverFrom(hit);
  PointerEvent e{screen, pressPosition_, hit};
  Object* before = hovered_.get();
  if (now != before) {
    Deliver(before, [&](PointerReceiver& r) { r.OnPointerExit(e); });
    // hovered() still names the old object during exit and names the new one during enter.
    hovered_ = Ref<Object>(now);
    Deliver(now, [&](PointerReceiver& r) { r.OnPointerEnter(e); });
  }
  // Drags go to the pressed receiver even after the pointer has left it.
  if (held_) Deliver(pressed_.get(), [&](PointerReceiver& r) { r.OnDrag(e); });
}

void EventSystem::PointerDown(glm::vec2 screen) {
  // Runs while held_ is still false after a release, so a press sends no drag of its own.
  PointerMove(screen);
  // Cast again, since exit and enter listeners may have switched objects off.
  Object* hit = Raycast(screen);
  Object* target = ReceiverFrom(hit);
  pressPosition_ = screen;
  held_ = true;
  pressed_ = Ref<Object>(target);
  PointerEvent e{screen, pressPosition_, hit};
  Deliver(target, [&](PointerReceiver& r) { r.OnPointerDown(e); });
}

void EventSystem::PointerUp(glm::vec2 screen) {
  pointerPosition_ = screen;
  LayoutAll();
  Object* hit = Raycast(screen);
  Object* under = ReceiverFrom(hit);
  Object* target = pressed_.get();
  PointerEvent e{screen, pressPosition_, hit};
  // The press is cleared before listeners run, so they see the pointer as released; lastClicked_
  // stays null unless a click follows.
  held_ = false;
  pressed_.Reset();
  lastClicked_.Reset();
  Deliver(target, [&](PointerReceiver& r) { r.OnPointerUp(e); });
  // A click is a release over the receiver the press went down on.
  if (!target || target != under) return;
  lastClicked_ = Ref<Object>(target);
  Deliver(target, [&](PointerReceiver& r) { r.OnPointerClick(e); });
}

// Null also when the down listener hides its own object: the release then finds a different
// receiver and no click is sent.
Object* EventSystem::Click(glm::vec2 screen) {
  PointerDown(screen);
  PointerUp(screen);
  return lastClicked_.get();
}

}  // namespace engine::ui
