#pragma once
// A button of the interface model: click listeners run in registration order when it is clicked
// (through the event system) or pressed (directly) while interactable and active in the scene.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

class Button : public Component, public PointerReceiver {
 public:
  Event<> onClick;
  bool interactable = true;
  // Presses the button as a person would: nothing happens when it is hidden or not interactable.
  bool Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Raise();
    return true;
  }

  void OnPointerClick(const PointerEvent&) override { Press(); }
};

}  // namespace engine::ui
