#pragma once
// The event system: routes pointer input to the topmost interface element under the pointer. Draw
// order is canvases by sorting order, then each canvas's hierarchy depth first with later siblings
// on top; inactive objects (hidden panels) take nothing and graphics without a raycast target let
// the pointer through. The hit element's object, or the nearest ancestor with an enabled
// PointerReceiver, receives enter, exit, down, up, click and drag.
//
// Screen positions are pixels from the bottom-left corner (+y up); a client with a top-left origin
// flips y. Every pointer call lays the canvases out for screenSize first. Allocates nothing.
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/pointer.h"

namespace engine {
class Object;
class Transform;
class World;
}  // namespace engine

namespace engine::ui {

class Canvas;

class EventSystem : public Component {
 public:
  glm::vec2 screenSize{1280.f, 720.f};  // pixels

  // The world's enabled event system (the first one enabled), or nullptr. Without a world: the
  // current one's.
  static EventSystem* current(const World& world);
  static EventSystem* current();

  // Lays out every enabled root canvas of this world for screenSize.
  void LayoutAll();
  // The topmost raycast-target element under the point (laid out as it stands), or nullptr.
  Object* Raycast(glm::vec2 screen) const;
  // The object that would receive pointer events at the point: the hit element or its nearest
  // ancestor with an enabled receiver; nullptr when nothing takes them.
  Object* ReceiverAt(glm::vec2 screen) const;

  void PointerMove(glm::vec2 screen);
  void PointerDown(glm::vec2 screen);
  void PointerUp(glm::vec2 screen);
  // Move, down and up at one point, as a tap. Returns the object that received the click, or nullptr.
  Object* Click(glm::vec2 screen);

  Object* hovered() const { return hovered_.get(); }
  Object* pressed() const { return pressed_.get(); }
  bool pointerHeld() const { return held_; }
  // Where the pointer was last reported (screen pixels).
  glm::vec2 pointerPosition() const { return pointerPosition_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class Fn>
  static void Deliver(Object* receiver, Fn&& fn);
  Object* RaycastBelow(Transform& node, glm::vec2 screen) const;

  Ref<Object> hovered_;
  Ref<Object> pressed_;
  Ref<Object> lastClicked_;  // the receiver of the last click
  glm::vec2 pressPosition_{0.f};
  glm::vec2 pointerPosition_{0.f};
  bool held_ = false;
};

}  // namespace engine::ui
