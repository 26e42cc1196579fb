#include "app/client/input_mapper.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "framework/input.h"

namespace app::client {
namespace {
float AxisFraction(Sint16 value) {
  return std::clamp(float(value) / 32767.f, -1.f, 1.f);
}
}  // namespace

ClientCommand InputMapper::Handle(const SDL_Event& event, bool lookMode) {
  using framework::Input;
  switch (event.type) {
    case SDL_QUIT:
      return ClientCommand::Quit;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      if (down && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE && !event.key.repeat) {
        Input::PressBack();  // the screens that answer the back key (home, exit dialog) hear it too
        return ClientCommand::ToggleLook;
      }
      if (down && event.key.keysym.scancode == SDL_SCANCODE_F3 && !event.key.repeat)
        return ClientCommand::ToggleDiagnostics;
      if (down && event.key.keysym.scancode == SDL_SCANCODE_F11 && !event.key.repeat)
        return ClientCommand::ToggleFullscreen;
      Key(event.key.keysym.scancode, down, event.key.repeat != 0, lookMode);
      return ClientCommand::None;
    }
    case SDL_MOUSEMOTION:
      // SDL's y grows downwards; a look drag upwards is positive.
      if (lookMode) Input::AddLook({float(event.motion.xrel), -float(event.motion.yrel)});
      return ClientCommand::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) mouseFire_ = lookMode && event.type == SDL_MOUSEBUTTONDOWN;
      return ClientCommand::None;
    case SDL_MOUSEWHEEL:
      if (lookMode && event.wheel.y != 0) Input::PressNextWeapon();
      return ClientCommand::None;
    case SDL_CONTROLLERAXISMOTION:
      Axis(event.caxis.axis, event.caxis.value, lookMode);
      return ClientCommand::None;
    case SDL_CONTROLLERBUTTONDOWN:
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) return ClientCommand::ToggleLook;
      // With the pointer free the game is paused or an interface is up: the pad's gameplay
      // buttons act only in look mode, as the mouse's do.
      if (!lookMode) return ClientCommand::None;
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          Input::PressJump();
          break;
        case SDL_CONTROLLER_BUTTON_X:
          Input::PressReload();
          break;
        case SDL_CONTROLLER_BUTTON_Y:
          Input::PressNextWeapon();
          break;
        default:
          break;
      }
      return ClientCommand::None;
    default:
      return ClientCommand::None;
  }
}

void InputMapper::Key(SDL_Scancode key, bool down, bool repeat, bool lookMode) {
  using framework::Input;
  switch (key) {
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP:
      forward_ = down;
      break;
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN:
      back_ = down;
      break;
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_LEFT:
      left_ = down;
      break;
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_RIGHT:
      right_ = down;
      break;
    default:
      // Presses happen once per stroke: a held key's auto-repeat presses nothing more. With the
      // pointer free (paused, an interface up) they press nothing: a reload or weapon change would
      // start behind the pause screen.
      if (!down || repeat || !lookMode) break;
      if (key == SDL_SCANCODE_SPACE) Input::PressJump();
      if (key == SDL_SCANCODE_R) Input::PressReload();
      if (key == SDL_SCANCODE_Q) Input::PressNextWeapon();
      break;
  }
}

float InputMapper::DeadZoned(float value) const {
  float zone = std::clamp(def_.stickDeadZone, 0.f, 0.95f);
  float magnitude = std::abs(value);
  if (magnitude <= zone) return 0.f;
  // Rescaled so that motion starts at 0 at the edge of the dead zone and still reaches 1.
  return std::copysign((magnitude - zone) / (1.f - zone), value);
}

void InputMapper::Axis(Uint8 axis, Sint16 value, bool lookMode) {
  float v = DeadZoned(AxisFraction(value));
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      leftStick_.x = v;
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:  // pushed away (up) reads negative
      leftStick_.y = -v;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      rightStick_.x = v;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      rightStick_.y = -v;
      break;
    // A trigger fires only in look mode, as the left button does: a shot would leave while paused.
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      triggerFire_[0] = lookMode && AxisFraction(value) >= def_.triggerFireThreshold;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      triggerFire_[1] = lookMode && AxisFraction(value) >= def_.triggerFireThreshold;
      break;
    default:
      break;
  }
}

glm::vec2 InputMapper::Move() const {
  glm::vec2 keys{float(right_) - float(left_), float(forward_) - float(back_)};
  glm::vec2 move = keys + leftStick_;
  float length = glm::length(move);
  return length > 1.f ? move / length : move;
}

void InputMapper::Apply(float realSeconds) const {
  using framework::Input;
  Input::SetMove(Move());
  Input::SetFire(FireHeld());
  if (rightStick_ != glm::vec2(0.f) && realSeconds > 0.f)
    Input::AddLook(rightStick_ * def_.stickLookSpeed * realSeconds);
}

void InputMapper::ReleaseAll() {
  forward_ = back_ = left_ = right_ = false;
  mouseFire_ = false;
  triggerFire_[0] = triggerFire_[1] = false;
  leftStick_ = rightStick_ = glm::vec2(0.f);
}

}  // namespace app::client
