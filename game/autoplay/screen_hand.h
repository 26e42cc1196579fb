#pragma once
// The automated player's hand on the level controller's screens: it takes the two free weapons and
// closes the offer screen, takes a free ammunition grant when asked to, presses the pass-level
// screen's next button and the continue button at a death (the rewarded video then plays to its end
// as a viewer who watches it). One tap at a time at a person's pace, through the interface as a person
// taps (a hidden or covered button does not react); it owns nothing of the world.
#include <string_view>

#include "engine/core/world.h"
#include "engine/ui/button.h"

namespace game {

class XM_GameUI;

struct ScreenHandDef {
  float secondsBetweenTaps = 0.5f;    // real seconds; the offer screen stops game time
  float secondsBetweenVideos = 10.f;  // out of rounds, it asks for an ammunition video no more often
};

// How much the player wants ammunition: not at all, a free grant when one is left (low on rounds),
// or a grant that costs a video (no rounds left in any gun).
enum class AmmoNeed { None, Low, Out };

class ScreenHand {
 public:
  explicit ScreenHand(engine::World& world, ScreenHandDef def = {});

  // Taps the next button of the screen that is up when one is due; call before each World::Step with
  // the step's real length and what the player, alive, needs of ammunition.
  void BeforeStep(float dt, AmmoNeed need);

  // Whether a screen other than the HUD is up (offer, pass level, continue, game over, win, pause):
  // the player's hands are off the move, look and fire controls then.
  static bool ScreenUp(const XM_GameUI& ui);
  // The screen that is up by the names the screen history uses ("Offer", "PassLevel", "Continue",
  // "GameOver", "Win", "Pause", "HUD"), or "none".
  static std::string_view ScreenName(const XM_GameUI& ui);

  int taps() const { return taps_; }

 private:
  engine::ui::Button* NextTap(XM_GameUI& ui, AmmoNeed need);
  engine::ui::Button* AmmunitionTap(XM_GameUI& ui, AmmoNeed need);

  engine::World& world_;
  ScreenHandDef def_;
  int noFreeAmmoLevel_ = 0;  // the level whose ammunition view had no free grant left
  float sinceVideo_ = 1e9f;  // seconds since it last asked for an ammunition video
  bool videoTap_ = false;    // the tap chosen is an ammunition video's
  float sinceTap_ = 0.f;
  int taps_ = 0;
};

}  // namespace game
