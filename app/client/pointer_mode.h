#pragma once
// Who has the mouse: look mode (the window holds the pointer and mouse motion turns the player) or
// the free pointer (clicks go to the interface). In an arena Escape opens the game's pause menu,
// which frees the pointer, and Escape again closes it (from the options screen, back to the pause
// screen); when the menu closes, look mode comes back. Nothing takes the pointer while an advert is
// on screen. Holds no SDL state: the client mirrors looking().
namespace app::client {

// What the game shows this frame, as far as the pointer is concerned.
struct GameView {
  bool pauseMenuOpen = false;  // the game's pause menu, or the options screen it opened
  bool advertShowing = false;
};

class PointerMode {
 public:
  enum class MenuRequest { None, Open, Close };

  bool looking() const { return looking_; }

  // Escape or Start: what the client asks of the game's pause menu. Nothing while an advert shows or
  // while another screen of the game holds the pause (its own buttons decide).
  MenuRequest Escape(const GameView& game) const;
  // A click on the arena with the pointer free: look (not while an advert shows).
  void Resume(bool advertShowing);
  // The pointer comes free without pausing: the window lost focus, or the front end's screens.
  void Free() { looking_ = false; }
  // Once a frame: the pause menu, a pause the game holds (a screen waiting for taps, such as the
  // weapon offers) and an advert each free the pointer; the pause menu closing looks again.
  void Follow(const GameView& game);

 private:
  bool looking_ = false;
  bool menuWasOpen_ = false;
};

}  // namespace app::client
