#pragma once
// Headless helpers over the interface model, for tests, the automated player and reports: find
// elements by path or name, press buttons and drag sliders through the event system as a person
// would (hidden or covered elements do not react), and dump the visible interface as text.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {
class Object;
class World;
}  // namespace engine

namespace engine::ui {

class Button;
class EventSystem;
class Slider;

enum class PressOutcome {
  Pressed,          // the button received the click and ran its listeners
  NotFound,         // no such element, or it has no button
  Hidden,           // the button is not active in the scene: nothing was touched
  NoRectangle,      // it has no rectangle, so it has no place on the screen
  Covered,          // another element took the click (it reacted instead, as it would for a person)
  Unreachable,      // nothing at its centre takes the pointer (no raycast-target graphic there)
  NotInteractable,  // the button received the click but is switched off
};
const char* PressOutcomeName(PressOutcome outcome);

class UiDriver {
 public:
  explicit UiDriver(World& world);

  // The world's event system; one is created (on an "EventSystem" object) when there is none.
  EventSystem& events();

  // "Canvas/PauseUI/ResumeBtn": a root by name, then children by name. Hidden objects are found too.
  Object* Find(std::string_view path) const;
  // The first object of that name, depth first over the roots in creation order, hidden ones too.
  Object* FindByName(std::string_view name) const;
  // A path when it contains '/', otherwise a name.
  Object* Locate(std::string_view pathOrName) const;
  // "Canvas/PauseUI/ResumeBtn" for an object.
  static std::string PathOf(const Object& object);

  // A tap at the button's centre through the event system. Anything but Pressed is logged.
  PressOutcome Press(std::string_view pathOrName);
  PressOutcome Press(Button& button);
  // Presses at the slider's current value, drags to the point of `value` and lets go. True when the
  // slider ends at the value (within a thousandth of its range).
  bool DragSlider(std::string_view pathOrName, float value);
  bool DragSlider(Slider& slider, float value);

  // One line per visible element of every canvas, in draw order:
  //   Canvas/PauseUI/ResumeBtn/Label [Text] "Resume"
  // Kinds are Canvas, Image, Text, Button, Slider (Panel for a bare rectangle); texts show their
  // string, sliders their value, images their sprite; "alpha=" shows when below 1, "off" marks a
  // button or slider that is not interactable. withRects adds the screen rectangle in pixels.
  std::string Dump(bool withRects = false);

 private:
  World& world_;
};

}  // namespace engine::ui
