#pragma once
// The one Input service of the player framework. The desktop client (mouse, keyboard, touch,
// gamepad), tests and the automated player all fill it; the player's body, look and weapons read
// it. Held values (move, fire) persist until changed; presses and look deltas last one frame.
#include <glm/vec2.hpp>

namespace framework {

struct InputFrame {
  glm::vec2 move{0.f};       // -1 … 1 on each axis: x strafes right, y walks forward
  glm::vec2 lookDelta{0.f};  // look drag this frame, in screen pixels (x right, y up)
  bool fireHeld = false;     // the trigger is held
  bool jumpPressed = false;  // pressed this frame
  bool reloadPressed = false;
  bool nextWeaponPressed = false;
};

class Input {
 public:
  static const InputFrame& Current() { return frame_; }
  static void SetMove(glm::vec2 move);
  static void AddLook(glm::vec2 pixels) { frame_.lookDelta += pixels; }
  static void SetFire(bool held) { frame_.fireHeld = held; }
  static void PressJump() { frame_.jumpPressed = true; }
  static void PressReload() { frame_.reloadPressed = true; }
  static void PressNextWeapon() { frame_.nextWeaponPressed = true; }
  // Clears this frame's presses and look delta; the frame loop calls it after the frame.
  static void EndFrame();
  static void Reset() { frame_ = {}; }

 private:
  static inline InputFrame frame_;
};

}  // namespace framework
