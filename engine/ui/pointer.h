#pragma once
// Pointer events of the interface model and the interface that components implement to receive
// them. The event system delivers them; screen positions are pixels from the bottom-left corner.
#include <glm/vec2.hpp>

namespace engine {
class Object;
}

namespace engine::ui {

struct PointerEvent {
  glm::vec2 position{0.f};       // where the pointer is now (screen pixels)
  glm::vec2 pressPosition{0.f};  // where it went down (screen pixels)
  Object* hit = nullptr;         // the element under the pointer, valid during the call only
};

// Mixed into a component (class X : public Component, public PointerReceiver). The event system
// walks up from the element under the pointer to the first object with an enabled receiver and
// calls every receiver on it.
class PointerReceiver {
 public:
  virtual ~PointerReceiver() = default;
  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  // Released over the same receiver it went down on.
  virtual void OnPointerClick(const PointerEvent&) {}
  // Moved while held down; sent to the receiver it went down on.
  virtual void OnDrag(const PointerEvent&) {}
};

}  // namespace engine::ui
