#include "app/client/gun_models.h"

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_transform.hpp>

namespace app::client {
namespace {

using R = GunPartRole;
using P = Primitive;

constexpr glm::vec3 kSteel{0.34f, 0.35f, 0.37f};
constexpr glm::vec3 kBlack{0.09f, 0.09f, 0.1f};
constexpr glm::vec3 kGunmetal{0.18f, 0.19f, 0.21f};
constexpr glm::vec3 kWalnut{0.45f, 0.24f, 0.1f};
constexpr glm::vec3 kRust{0.5f, 0.3f, 0.14f};
constexpr glm::vec3 kOlive{0.27f, 0.31f, 0.2f};
constexpr glm::vec3 kSand{0.62f, 0.53f, 0.38f};
constexpr glm::vec3 kGlass{0.1f, 0.2f, 0.3f};

// A heavy pistol: a long slide, a short barrel, the magazine inside the grip.
constexpr GunPart kDeagle[] = {
    {R::Body, P::Box, {0.036f, 0.042f, 0.21f}, {0.f, 0.03f, 0.045f}, kSteel},
    {R::Barrel, P::Cylinder, {0.02f, 0.02f, 0.03f}, {0.f, 0.032f, 0.16f}, kGunmetal, true},
    {R::Sight, P::Box, {0.008f, 0.01f, 0.01f}, {0.f, 0.056f, 0.14f}, kBlack},
    {R::Grip, P::Box, {0.032f, 0.11f, 0.048f}, {0.f, -0.035f, -0.03f}, kBlack},
    {R::Magazine, P::Box, {0.026f, 0.024f, 0.04f}, {0.f, -0.1f, -0.03f}, kGunmetal},
};

// A wooden rifle: a long receiver, a wooden stock and handguard, a curved-looking deep magazine.
constexpr GunPart kAk47[] = {
    {R::Body, P::Box, {0.05f, 0.065f, 0.34f}, {0.f, 0.f, 0.05f}, kGunmetal},
    {R::Body, P::Box, {0.056f, 0.052f, 0.17f}, {0.f, -0.004f, 0.3f}, kWalnut},
    {R::Barrel, P::Cylinder, {0.022f, 0.022f, 0.24f}, {0.f, 0.016f, 0.46f}, kBlack, true},
    {R::Sight, P::Box, {0.01f, 0.03f, 0.012f}, {0.f, 0.04f, 0.55f}, kBlack},
    {R::Magazine, P::Box, {0.034f, 0.1f, 0.07f}, {0.f, -0.08f, 0.12f}, kRust},
    {R::Magazine, P::Box, {0.034f, 0.08f, 0.07f}, {0.f, -0.16f, 0.15f}, kRust},
    {R::Grip, P::Box, {0.034f, 0.1f, 0.04f}, {0.f, -0.08f, -0.04f}, kWalnut},
    {R::Stock, P::Box, {0.044f, 0.09f, 0.26f}, {0.f, -0.03f, -0.24f}, kWalnut},
};

// A black carbine: a flat-top receiver with a carry rail, a round handguard, a straight magazine
// and a thin sliding stock on its tube.
constexpr GunPart kM4a1[] = {
    {R::Body, P::Box, {0.046f, 0.075f, 0.3f}, {0.f, 0.f, 0.04f}, kBlack},
    {R::Sight, P::Box, {0.022f, 0.026f, 0.2f}, {0.f, 0.05f, 0.04f}, kGunmetal},
    {R::Body, P::Cylinder, {0.056f, 0.056f, 0.2f}, {0.f, 0.005f, 0.29f}, kBlack, true},
    {R::Barrel, P::Cylinder, {0.018f, 0.018f, 0.2f}, {0.f, 0.005f, 0.47f}, kGunmetal, true},
    {R::Magazine, P::Box, {0.03f, 0.16f, 0.06f}, {0.f, -0.11f, 0.11f}, kGunmetal},
    {R::Grip, P::Box, {0.032f, 0.1f, 0.04f}, {0.f, -0.08f, -0.05f}, kBlack},
    {R::Stock, P::Cylinder, {0.03f, 0.03f, 0.18f}, {0.f, 0.005f, -0.19f}, kGunmetal, true},
    {R::Stock, P::Box, {0.04f, 0.1f, 0.06f}, {0.f, -0.025f, -0.27f}, kBlack},
};

// A boxy machine pistol: a square body, a stubby barrel, a long magazine in the grip, no stock.
constexpr GunPart kMac10[] = {
    {R::Body, P::Box, {0.055f, 0.085f, 0.2f}, {0.f, 0.01f, 0.05f}, kGunmetal},
    {R::Barrel, P::Cylinder, {0.028f, 0.028f, 0.07f}, {0.f, 0.02f, 0.185f}, kBlack, true},
    {R::Grip, P::Box, {0.036f, 0.09f, 0.05f}, {0.f, -0.075f, 0.f}, kBlack},
    {R::Magazine, P::Box, {0.03f, 0.11f, 0.04f}, {0.f, -0.17f, 0.f}, kGunmetal},
};

// A bullpup personal-defence gun: a deep rounded body with the see-through magazine on top.
constexpr GunPart kP90[] = {
    {R::Body, P::Box, {0.06f, 0.1f, 0.42f}, {0.f, -0.01f, 0.04f}, kOlive},
    {R::Grip, P::Box, {0.04f, 0.07f, 0.05f}, {0.f, -0.09f, 0.05f}, kBlack},
    {R::Magazine, P::Box, {0.05f, 0.028f, 0.3f}, {0.f, 0.054f, 0.07f}, kSand},
    {R::Sight, P::Box, {0.024f, 0.03f, 0.05f}, {0.f, 0.082f, 0.1f}, kBlack},
    {R::Barrel, P::Cylinder, {0.024f, 0.024f, 0.06f}, {0.f, 0.f, 0.28f}, kBlack, true},
};

// A bullpup rifle: a long round body, a built-in optic, the magazine behind the grip, a foregrip.
constexpr GunPart kAug[] = {
    {R::Body, P::Cylinder, {0.066f, 0.07f, 0.44f}, {0.f, 0.f, 0.02f}, kOlive, true},
    {R::Scope, P::Cylinder, {0.036f, 0.036f, 0.15f}, {0.f, 0.07f, 0.07f}, kBlack, true},
    {R::Barrel, P::Cylinder, {0.02f, 0.02f, 0.2f}, {0.f, 0.01f, 0.34f}, kGunmetal, true},
    {R::Grip, P::Box, {0.034f, 0.09f, 0.04f}, {0.f, -0.07f, 0.05f}, kOlive},
    {R::Grip, P::Box, {0.03f, 0.08f, 0.03f}, {0.f, -0.07f, 0.2f}, kOlive},
    {R::Magazine, P::Box, {0.032f, 0.14f, 0.06f}, {0.f, -0.09f, -0.09f}, kGlass},
};

// A heavy sniper rifle: a long fluted barrel with a muzzle brake, a big scope on two rings, a
// short magazine and a thick stock.
constexpr GunPart kM95[] = {
    {R::Body, P::Box, {0.06f, 0.08f, 0.4f}, {0.f, 0.f, 0.03f}, kGunmetal},
    {R::Barrel, P::Cylinder, {0.03f, 0.03f, 0.5f}, {0.f, 0.015f, 0.48f}, kBlack, true},
    {R::Barrel, P::Box, {0.05f, 0.04f, 0.07f}, {0.f, 0.015f, 0.76f}, kGunmetal},
    {R::Scope, P::Cylinder, {0.05f, 0.05f, 0.32f}, {0.f, 0.09f, 0.05f}, kBlack, true},
    {R::Scope, P::Cylinder, {0.064f, 0.064f, 0.05f}, {0.f, 0.09f, 0.22f}, kBlack, true},
    {R::Scope, P::Box, {0.02f, 0.05f, 0.02f}, {0.f, 0.055f, -0.03f}, kGunmetal},
    {R::Scope, P::Box, {0.02f, 0.05f, 0.02f}, {0.f, 0.055f, 0.13f}, kGunmetal},
    {R::Magazine, P::Box, {0.048f, 0.09f, 0.09f}, {0.f, -0.08f, 0.06f}, kGunmetal},
    {R::Grip, P::Box, {0.036f, 0.1f, 0.045f}, {0.f, -0.08f, -0.08f}, kBlack},
    {R::Stock, P::Box, {0.05f, 0.13f, 0.3f}, {0.f, -0.025f, -0.31f}, kBlack},
};

constexpr std::array<GunModel, 7> kModels = {{
    {"Deagle", kDeagle, {0.f, 0.032f, 0.18f}},
    {"AK47", kAk47, {0.f, 0.016f, 0.59f}},
    {"M4A1", kM4a1, {0.f, 0.005f, 0.58f}},
    {"MAC10", kMac10, {0.f, 0.02f, 0.225f}},
    {"P90", kP90, {0.f, 0.f, 0.315f}},
    {"AUG", kAug, {0.f, 0.01f, 0.45f}},
    {"M95", kM95, {0.f, 0.015f, 0.8f}},
}};

}  // namespace

std::span<const GunModel> GunModels() {
  return kModels;
}

bool HasGunModel(std::string_view weapon) {
  return std::any_of(kModels.begin(), kModels.end(), [&](const GunModel& m) { return m.weapon == weapon; });
}

const GunModel& GunModelFor(std::string_view weapon) {
  for (const GunModel& m : kModels)
    if (m.weapon == weapon) return m;
  return kModels[2];  // the carbine: a gun shape for a gun the client has no model of
}

glm::mat4 PartMatrix(const GunPart& part) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), part.centre);
  if (!part.lengthwise) return glm::scale(m, part.size);
  // The unit cylinder stands along +Y; a quarter turn about X lays it along +Z.
  m = glm::rotate(m, glm::radians(90.f), glm::vec3(1.f, 0.f, 0.f));
  return glm::scale(m, {part.size.x, part.size.z, part.size.y});
}

GunBounds BoundsOf(const GunModel& model) {
  if (model.parts.empty()) return {};
  GunBounds b{glm::vec3(1e9f), glm::vec3(-1e9f)};
  for (const GunPart& part : model.parts) {
    b.min = glm::min(b.min, part.centre - part.size * 0.5f);
    b.max = glm::max(b.max, part.centre + part.size * 0.5f);
  }
  return b;
}

}  // namespace app::client
