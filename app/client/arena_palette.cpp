#include "app/client/arena_palette.h"

#include <algorithm>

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
  // A dark arena is lifted, ambient and moon alike, until its floors read; the hues stay as authored.
  const float lit = LitGreyOf(look);
  if (lit < kLeastLitGrey && lit > 0.f) {
    const float lift = kLeastLitGrey / lit;
    look.ambient *= lift;
    look.lightColour *= lift;
  }
  return look;
}

}  // namespace app::client
