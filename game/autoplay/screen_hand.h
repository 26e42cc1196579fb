#pragma once
// The automated player's hand on the level controller's screens: it takes the two free weapons and
// the video ones and closes the offer screen, takes an ammunition grant when asked to, presses the pass-level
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
  float secondsForReward = 3.f;       // real seconds it waits after a weapon video for its reward
};

// How much the player wants ammunition: not at all, some (the drawn gun is low on rounds) or badly
// (no rounds left in any gun). Either takes a free grant when one is left, else a video's.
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
  engine::ui::Button* WeaponVideoTap(XM_GameUI& ui);

  static constexpr int kWeaponVideoTries = 3;  // weapon videos asked for in one arena at most

  engine::World& world_;
  ScreenHandDef def_;
  int noFreeAmmoLevel_ = 0;  // the level whose ammunition view had no free grant left
  float sinceVideo_ = 1e9f;  // seconds since it last asked for an ammunition video
  bool videoTap_ = false;    // the tap chosen is an ammunition video's
  bool weaponTap_ = false;   // the tap chosen is a weapon video's
  int weaponVideosAsked_ = 0;
  float sinceWeaponVideo_ = 1e9f;
  float sinceTap_ = 0.f;
  int taps_ = 0;
};

}  // namespace game
