/*
 * Maps linear tween progress to eased progress through tweeny's curves, run from 0 to 1: 0.5 gives
 * 0.75 under OutQuad, while an unlisted ease returns the clamped t.
 */
#include "engine/tween/ease.h"

#include <algorithm>

#include <tweeny/easing.h>

namespace engine::tween {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear:
      return tweeny::easing::linear.run(t, 0.f, 1.f);
    case Ease::OutQuad:
      return tweeny::easing::quadraticOut.run(t, 0.f, 1.f);
  }
  return t;
}

std::string_view EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear:
      return "Linear";
    case Ease::OutQuad:
      return "OutQuad";
  }
  return "?";
}

}  // namespace engine::tween
