#include "framework/input.h"

#include <algorithm>

namespace framework {

void Input::SetMove(glm::vec2 move) {
  frame_.move = {std::clamp(move.x, -1.f, 1.f), std::clamp(move.y, -1.f, 1.f)};
}

void Input::EndFrame() {
  frame_.lookDelta = glm::vec2(0.f);
  frame_.jumpPressed = frame_.reloadPressed = frame_.nextWeaponPressed = false;
}

}  // namespace framework
