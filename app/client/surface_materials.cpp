/*
 * Picks the material number for a piece in two steps: a search of its name for known words, then a
 * judgement of its colour when no word is found. The colour step works from saturation, the order
 * of the channels and brightness, and always gives an answer.
 */
#include "app/client/surface_materials.h"

#include <algorithm>

namespace app::client {
namespace {

struct NamedSurface {
  std::string_view word;
  Surface surface;
};

// Checked in order, so the more particular words come first ("tree-3-crown" is leaves, "tree-3" bark).
constexpr NamedSurface kNamed[] = {
    {"crown", Surface::Foliage},
    {"yew", Surface::Foliage},
    {"hedge", Surface::Foliage},
    {"planter", Surface::Foliage},
    {"river-bed", Surface::Stone},
    {"river", Surface::Water},
    {"grate", Surface::Metal},
    {"lift-guide", Surface::Metal},
    {"door", Surface::Wood},
    {"tree", Surface::Wood},
    {"log", Surface::Wood},
    {"cart", Surface::Wood},
    {"bench", Surface::Wood},
    {"railing", Surface::Wood},
    {"deck", Surface::Wood},
    {"tower-leg", Surface::Wood},
    {"tower-floor", Surface::Wood},
    {"tower-roof", Surface::Wood},
    {"sandbags", Surface::Sand},
    {"grave", Surface::Stone},
    {"obelisk", Surface::Stone},
    {"tomb", Surface::Stone},
    {"crypt", Surface::Stone},
    {"memorial", Surface::Stone},
    {"statue", Surface::Stone},
    {"pillar", Surface::Stone},
    {"wall", Surface::Stone},
    {"boulder", Surface::Stone},
    {"path", Surface::Stone},
    {"paving", Surface::Stone},
    // Decorations, by kind.
    {"bell", Surface::Metal},
    {"lantern", Surface::Metal},
    {"brazier", Surface::Metal},
    {"reeds", Surface::Foliage},
    {"skull", Surface::Bone},
    {"candle", Surface::Bone},
    // The enemies' rig materials.
    {"bone", Surface::Bone},
    {"horn", Surface::Bone},
    {"fang", Surface::Bone},
    {"iron", Surface::Metal},
    {"steel", Surface::Metal},
    {"bronze", Surface::Metal},
    {"carapace", Surface::Metal},
    {"wood", Surface::Wood},
    {"robe", Surface::Plain},
};

// Weights for linear Rec. 709 colour: green counts most and blue least, so equal channel values do
// not look equally bright.
float Luminance(glm::vec3 c) {
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

}  // namespace

Surface SurfaceOfColour(glm::vec3 c) {
  const float high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
  // Black has no highest channel to divide by and counts as unsaturated, which makes it stone.
  const float saturation = high > 0.f ? (high - low) / high : 0.f;
  // A tie of red and green goes to grass: (0.5, 0.5, 0.3) has saturation 0.4 and stops here, since
  // warm needs red strictly above green.
  if (c.g >= c.r && c.g > c.b && saturation > 0.18f) return Surface::Grass;
  const bool warm = c.r > c.g && c.g > c.b && saturation > 0.2f;
  // (0.8, 0.7, 0.5) has luminance of about 0.71 and is sand; (0.4, 0.25, 0.1) comes to about 0.27
  // and is wood.
  if (warm && Luminance(c) > 0.5f) return Surface::Sand;
  if (warm) return Surface::Wood;
  return Surface::Stone;
}

Surface SurfaceOf(std::string_view name, glm::vec3 colour) {
  // A word counts anywhere in the name, even inside a longer word, so a new entry must stand
  // before any shorter word it contains, as "river-bed" does before "river".
  for (const NamedSurface& named : kNamed)
    if (name.find(named.word) != std::string_view::npos) return named.surface;
  return SurfaceOfColour(colour);
}

}  // namespace app::client
