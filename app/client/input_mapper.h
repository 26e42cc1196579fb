#pragma once
// Turns SDL keyboard, mouse and game-controller events into the framework's Input service: WASD or
// the arrows and the left stick move, the mouse (in look mode) and the right stick look, the left
// button and the triggers fire, Space or A jumps, R or X reloads, Q, Y or the wheel changes weapon.
// Escape and Start ask the client for the pause menu, F11 for a fullscreen switch; the window's
// close asks it to quit. Holds
// only the held keys and stick positions; opening controllers and the mouse mode are the client's.
#include <SDL.h>

#include <glm/vec2.hpp>

namespace app::client {

enum class ClientCommand { None, ToggleLook, ToggleDiagnostics, ToggleFullscreen, Quit };

struct InputMapperDef {
  float stickDeadZone = 0.2f;         // fraction of full deflection ignored around the centre
  float stickLookSpeed = 700.f;       // look pixels per second at full right-stick deflection
  float triggerFireThreshold = 0.5f;  // fraction of full pull that fires
};

class InputMapper {
 public:
  explicit InputMapper(const InputMapperDef& def = {}) : def_(def) {}

  // Feeds one event. Mouse motion, the buttons, the wheel, the triggers and the jump, reload and
  // weapon presses count only in look mode (outside it the pointer belongs to the interface and the
  // game may be paused); moving keys and sticks are tracked in both. Presses go to the Input
  // service at once.
  ClientCommand Handle(const SDL_Event& event, bool lookMode);
  // Once per frame before the simulation steps: writes the held move and fire into the Input
  // service and adds the right stick's look for `realSeconds` of real time.
  void Apply(float realSeconds) const;
  // Lets go of every key, button and stick (focus lost, look mode left, an advert on screen).
  void ReleaseAll();

  // The move the held keys and the left stick ask for: each axis -1..1, length at most 1.
  glm::vec2 Move() const;
  bool FireHeld() const { return mouseFire_ || triggerFire_[0] || triggerFire_[1]; }

 private:
  void Key(SDL_Scancode key, bool down, bool repeat, bool lookMode);
  void Axis(Uint8 axis, Sint16 value, bool lookMode);
  float DeadZoned(float value) const;

  InputMapperDef def_;
  bool forward_ = false, back_ = false, left_ = false, right_ = false;
  bool mouseFire_ = false;
  bool triggerFire_[2] = {false, false};
  glm::vec2 leftStick_{0.f};   // x right, y forward, dead zone applied
  glm::vec2 rightStick_{0.f};  // x right, y up, dead zone applied
};

}  // namespace app::client
