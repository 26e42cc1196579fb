#pragma once
// LevelCountOnDeath: tells the level controller that this enemy died, so that the level's enemy and
// kill counts follow the deaths. The level controller has no death operations yet (its kill tally,
// with totals, achievements and the pass test, comes with the level flow); until it does, this
// updates the counts and their texts itself, once per death. Not here: passing the level.
#include "engine/core/component.h"

namespace game {

class LevelCountOnDeath : public engine::Component {
 public:
  enum class Kind { Skeleton, Spider };
  Kind kind = Kind::Skeleton;

  void DoDieMessage();
  ENGINE_MESSAGES(ENGINE_MESSAGE(LevelCountOnDeath, DoDieMessage))
};

}  // namespace game
