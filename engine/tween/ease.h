#pragma once
// Easing curves of the tween layer: the engine's default ease (quadratic ease-out: fast start,
// gentle stop) and linear. The curves themselves come from tweeny.
#include <string_view>

namespace engine::tween {

enum class Ease { OutQuad, Linear };

// What a tween uses when nothing else is asked for.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for a linear progress t in 0..1 (clamped).
float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace engine::tween
