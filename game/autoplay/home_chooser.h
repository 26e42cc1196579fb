#pragma once
// The automated player's hand on the home screen: while the menu is up it taps Play, and once the
// arena selection shows it taps the first arena's button (MazeWall), one tap at a time at a person's
// pace. It presses through the interface as a person would and owns nothing of the world.
#include "engine/core/world.h"

namespace game {

struct HomeChooserDef {
  float secondsBetweenTaps = 0.5f;  // real seconds from a button showing to its tap
};

class HomeChooser {
 public:
  explicit HomeChooser(engine::World& world, HomeChooserDef def = {});

  // Taps the home screen's next button when one is due; call before each World::Step with the
  // step's real length.
  void BeforeStep(float dt);

  int taps() const { return taps_; }

 private:
  engine::World& world_;
  HomeChooserDef def_;
  float sinceShown_ = 0.f;
  int taps_ = 0;
};

}  // namespace game
