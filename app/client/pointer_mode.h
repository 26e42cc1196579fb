#pragma once
// Who has the mouse: look mode (the window holds the pointer and mouse motion turns the player) or
// the free pointer (clicks go to the interface). Escape leaves look mode and pauses the game; Escape
// again or a click on the arena resumes. Only a pause the client made is lifted by it, and nothing
// takes the pointer while an advert is on screen. Holds no SDL state: the client mirrors looking().
namespace app::client {

class PointerMode {
 public:
  bool looking() const { return looking_; }
  bool pausedByClient() const { return pausedByClient_; }

  // Escape or Start.
  void Toggle(bool advertShowing);
  // A click on the arena with the pointer free: play on (unpause what the client paused) and look.
  void Resume(bool advertShowing);
  // The pointer comes free without pausing: the window lost focus or an advert came up.
  void Free() { looking_ = false; }
  // Once a frame: while the game itself holds the pause (a screen of the game waiting for taps, such
  // as the weapon offers), the pointer is free to reach its buttons.
  void FollowGamePause();

 private:
  bool looking_ = false;
  bool pausedByClient_ = false;
};

}  // namespace app::client
