#pragma once
// The pose of an animator, as the renderer and the enemy rigs read it: the current state and how far
// it has played and, during a blend, the state being left, its time and the blend weight. A snapshot;
// the names point into the animator's controller, which lives as long as the animator.
#include <string_view>

namespace engine::anim {

struct AnimPose {
  std::string_view state;          // empty before the animator's first step
  int stateHash = 0;               // StringToHash(state)
  float normalizedTime = 0;        // passes played: 0 … 1 in the first, 1.5 half-way through the second
  std::string_view previousState;  // the state being blended from; empty when not blending
  int previousStateHash = 0;
  float previousNormalizedTime = 0;
  float blendWeight = 1;  // the current state's weight, 0 at a blend's start … 1; 1 when not blending

  bool blending() const { return !previousState.empty(); }
};

}  // namespace engine::anim
