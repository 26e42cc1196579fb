#pragma once
// The Input service of the player framework, one per world. The desktop client (mouse, keyboard,
// touch, gamepad), tests and the automated player all fill it; the player's body, look and weapons
// read it. Held values (move, fire) persist until changed; presses and look deltas last one frame:
// the world ends the input frame as the last thing of each step. The static calls act on the
// current world's input.
#include <glm/vec2.hpp>

namespace engine {
class World;
}  // namespace engine

namespace framework {

struct InputFrame {
  glm::vec2 move{0.f};       // -1 … 1 on each axis: x strafes right, y walks forward
  glm::vec2 lookDelta{0.f};  // look drag this frame, in screen pixels (x right, y up)
  bool fireHeld = false;     // the trigger is held
  bool jumpPressed = false;  // pressed this frame
  bool reloadPressed = false;
  bool nextWeaponPressed = false;
  bool backPressed = false;  // the back key (Escape on the desktop) went down this frame
};

// The input of one world (a service of that world); it ends its frame in the world's StepEnd phase.
class InputService {
 public:
  explicit InputService(engine::World& world);
  ~InputService();
  InputService(const InputService&) = delete;
  InputService& operator=(const InputService&) = delete;

  InputFrame frame;
  // Clears this frame's presses and look delta.
  void EndFrame();

 private:
  engine::World& world_;
  int hook_ = 0;
};

class Input {
 public:
  static const InputFrame& Current() { return Frame(); }
  static void SetMove(glm::vec2 move);
  static void AddLook(glm::vec2 pixels) { Frame().lookDelta += pixels; }
  static void SetFire(bool held) { Frame().fireHeld = held; }
  static void PressJump() { Frame().jumpPressed = true; }
  static void PressReload() { Frame().reloadPressed = true; }
  static void PressNextWeapon() { Frame().nextWeaponPressed = true; }
  static void PressBack() { Frame().backPressed = true; }
  // Clears this frame's presses and look delta now; World::Step does it at the end of every step.
  static void EndFrame();
  static void Reset() { Frame() = {}; }

 private:
  static InputFrame& Frame();
};

}  // namespace framework
