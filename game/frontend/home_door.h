#pragma once
// HomeDoor: marks the door behind the home menu. It has no behaviour of its own; the home screen
// moves the door when Play is pressed.
#include "engine/core/component.h"

namespace game {

class HomeDoor : public engine::Component {
 protected:
  void OnCreate() override {}
};

}  // namespace game
