#pragma once
// The automated player's hand on the offer screen: while the screen is up it taps, one tap at a
// time at a person's pace, the free weapon picks still open (slot A, then slot B) and then the close
// button; an ammunition view is closed as it comes. It presses through the interface as a person
// would (a hidden or covered button does not react) and owns nothing of the world.
#include "engine/core/world.h"

namespace game {

struct OfferCloserDef {
  float secondsBetweenTaps = 0.5f;  // real seconds; the offer screen stops game time
};

class OfferCloser {
 public:
  explicit OfferCloser(engine::World& world, OfferCloserDef def = {});

  // Taps the next button of the offer screen when one is due; call before each World::Step with the
  // step's real length.
  void BeforeStep(float dt);

  int taps() const { return taps_; }

 private:
  engine::World& world_;
  OfferCloserDef def_;
  float sinceTap_ = 0.f;
  int taps_ = 0;
};

}  // namespace game
