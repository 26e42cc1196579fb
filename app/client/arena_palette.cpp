#include "app/client/arena_palette.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/layout/arena_layout.h"

namespace app::client {
namespace {

constexpr glm::vec3 kLuminance{0.2126f, 0.7152f, 0.0722f};
constexpr float kGrey = 0.5f;

float Luminance(glm::vec3 c) {
  return glm::dot(c, kLuminance);
}

}  // namespace

float LitGreyOf(const SceneLook& look) {
  const glm::vec3 towards =
      glm::length(look.towardsLight) > 0.f ? glm::normalize(look.towardsLight) : glm::vec3(0, 1, 0);
  // The shader's sky-facing ambient plus the sun at its angle on a floor.
  const glm::vec3 ambient = look.ambient * 1.05f + look.sky * 0.2f;
  return kGrey * Luminance(ambient + look.lightColour * std::max(towards.y, 0.f));
}

SceneLook LookOfArena(const game::ArenaColours& c) {
  SceneLook look;
  look.sky = c.sky;
  look.fog = c.fog;
  look.ambient = c.ambient;
  look.fogStart = c.fogStart;
  look.fogEnd = c.fogEnd;
  // A pale sky means daylight, a dark one a moon, tinted by the sky.
  const float skyBrightness = Luminance(c.sky);
  const float strongest = std::max({c.sky.r, c.sky.g, c.sky.b, 0.001f});
  const glm::vec3 skyTint = glm::mix(glm::vec3(1.f, 0.93f, 0.8f), c.sky / strongest, 0.35f);
  look.lightColour = skyTint * (0.35f + 0.55f * skyBrightness);
  // A dark arena is lifted until its floors read, the hues kept as authored. The moon takes most of
  // the lift, so what it lights stands out from what it does not, rather than the whole view going
  // one grey; the ambient takes the square root of it.
  const float lit = LitGreyOf(look);
  if (lit >= kLeastLitGrey || lit <= 0.f) return look;
  look.ambient *= std::sqrt(kLeastLitGrey / lit);
  SceneLook unlit = look;
  unlit.lightColour = glm::vec3(0.f);
  const float fromAmbient = LitGreyOf(unlit);
  const float fromMoon = LitGreyOf(look) - fromAmbient;
  if (fromMoon > 0.f) look.lightColour *= std::max(kLeastLitGrey - fromAmbient, 0.f) / fromMoon;
  return look;
}

}  // namespace app::client
