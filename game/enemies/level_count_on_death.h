#pragma once
// LevelCountOnDeath: tells the level controller that this enemy died, once per death, until the
// enemy's behaviour reports its own death. Not here: passing the level.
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
