/*
 * Paints the combat HUD afresh on each call from a CombatHud snapshot, keeping no state between
 * calls. The window height gives one scale, which sizes every gap, stroke and panel. The aiming
 * marks are drawn first and depend only on the aiming flag, while the ammo and health panels also
 * need an armed player and no level HUD. It must be called inside an ImGui frame, since it draws
 * to the background list with the current font.
 */
#include "app/client/combat_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/client/gun_motion.h"
#include "game/options/aid_options.h"

namespace app::client {
namespace {

constexpr ImU32 kBacking = IM_COL32(12, 10, 9, 170);
constexpr ImU32 kCaption = IM_COL32(200, 190, 170, 255);
constexpr ImU32 kFigure = IM_COL32(255, 248, 230, 255);
constexpr ImU32 kEmpty = IM_COL32(235, 80, 60, 255);
constexpr ImU32 kReloading = IM_COL32(255, 200, 90, 255);

// Replaces the colour's own alpha instead of multiplying it: an alpha of 0.5 gives 127 whatever
// the colour held before.
ImU32 WithAlpha(ImU32 colour, float alpha) {
  const auto a = ImU32(std::clamp(alpha, 0.f, 1.f) * 255.f);
  return (colour & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
}

void Crosshair(ImDrawList& list, ImVec2 c, const CombatHud& hud, float windowHeight, float scale) {
  const float gap = CrosshairGap(hud.spreadDegrees, hud.fieldOfView, windowHeight, 4.f * scale);
  const float arm = 9.f * scale, thick = std::max(1.5f, 2.f * scale);
  const ImU32 shade = IM_COL32(0, 0, 0, 140), colour = IM_COL32(255, 255, 255, 225);
  // The dark pass goes first and two pixels thicker, so a one-pixel edge shows along both sides of
  // each white arm and keeps it visible against a bright scene.
  for (int pass = 0; pass < 2; ++pass) {
    const float t = pass == 0 ? thick + 2.f : thick;
    const ImU32 col = pass == 0 ? shade : colour;
    list.AddLine({c.x - gap - arm, c.y}, {c.x - gap, c.y}, col, t);
    list.AddLine({c.x + gap, c.y}, {c.x + gap + arm, c.y}, col, t);
    list.AddLine({c.x, c.y - gap - arm}, {c.x, c.y - gap}, col, t);
    list.AddLine({c.x, c.y + gap}, {c.x, c.y + gap + arm}, col, t);
  }
}

void HitMarker(ImDrawList& list, ImVec2 c, const CombatHud& hud, float scale) {
  const HitMarkerShape shape = HitMarkerOf(hud);
  if (shape == HitMarkerShape::None) return;
  // A headshot differs in shape as well as colour, so it reads without telling colours apart.
  const bool head = shape == HitMarkerShape::HeadshotRing;
  const float inner = (head ? 9.f : 7.f) * scale, outer = (head ? 22.f : 15.f) * scale;
  const ImU32 colour =
      WithAlpha(head ? IM_COL32(240, 228, 66, 255) : IM_COL32(255, 255, 255, 255), hud.hitMarker);
  const ImU32 shade = WithAlpha(IM_COL32(0, 0, 0, 150), hud.hitMarker);
  const float thick = (head ? 3.f : 2.f) * scale;
  for (int pass = 0; pass < 2; ++pass) {
    const ImU32 col = pass == 0 ? shade : colour;
    const float t = pass == 0 ? thick + 2.f : thick;
    // The sign pairs give four diagonal strokes around the centre; at scale 1 a plain hit's
    // lower-right one runs from (7, 7) to (15, 15).
    for (float sx : {-1.f, 1.f})
      for (float sy : {-1.f, 1.f})
        list.AddLine({c.x + sx * inner, c.y + sy * inner}, {c.x + sx * outer, c.y + sy * outer}, col, t);
    // At scale 1 the radius is 27 while the strokes end about 31 from the centre (22 along both
    // axes), so the ring crosses them near their tips.
    if (head) list.AddCircle(c, outer + 5.f * scale, col, 32, t);
  }
}

// A box on a backing: a small caption above a large figure, anchored at a bottom corner.
void Panel(ImDrawList& list, ImVec2 corner, bool fromRight, const char* caption, const std::string& figure,
           ImU32 figureColour, const char* note, float scale) {
  ImFont* font = ImGui::GetFont();
  const float captionSize = 18.f * scale, figureSize = 40.f * scale, pad = 10.f * scale;
  const ImVec2 captionText = font->CalcTextSizeA(captionSize, 1e9f, 0.f, caption);
  const ImVec2 figureText = font->CalcTextSizeA(figureSize, 1e9f, 0.f, figure.c_str());
  const ImVec2 noteText = note ? font->CalcTextSizeA(captionSize, 1e9f, 0.f, note) : ImVec2(0.f, 0.f);
  // The widest text sets the width, with a floor so that short figures don't shrink the box: at
  // scale 1 it is never narrower than 130.
  const float width = std::max({captionText.x, figureText.x, noteText.x, 110.f * scale}) + 2.f * pad;
  const float height = captionText.y + figureText.y + (note ? noteText.y : 0.f) + 2.f * pad;
  // The bottom edge stays fixed, so a note makes the box grow upwards.
  const ImVec2 min(fromRight ? corner.x - width : corner.x, corner.y - height);
  const ImVec2 max(min.x + width, corner.y);
  list.AddRectFilled(min, max, kBacking, 6.f * scale);
  float y = min.y + pad;
  list.AddText(font, captionSize, {min.x + pad, y}, kCaption, caption);
  y += captionText.y;
  list.AddText(font, figureSize, {min.x + pad, y}, figureColour, figure.c_str());
  y += figureText.y;
  if (note) list.AddText(font, captionSize, {min.x + pad, y}, kReloading, note);
}

}  // namespace

HitMarkerShape HitMarkerOf(const CombatHud& hud) {
  // Written as a negated test so that NaN also yields None and never reaches the alpha conversion.
  if (!(hud.hitMarker > 0.f)) return HitMarkerShape::None;
  if (hud.headshot && game::AidEnabled(game::Aid::HeadshotMarker)) return HitMarkerShape::HeadshotRing;
  return HitMarkerShape::Cross;
}

float OverlayScale(float windowHeight) {
  // std::clamp would let NaN through into every size. For finite heights, 1080 gives 1.5, while
  // 360 would give 0.5 and is held at 0.7.
  if (!std::isfinite(windowHeight)) return 1.f;
  return std::clamp(windowHeight / 720.f, 0.7f, 3.f);
}

void PaintCombatOverlay(const CombatHud& hud, glm::vec2 windowSize, bool aiming) {
  // Under the interface: a screen the game opens (offers, pause) covers the HUD, not the reverse.
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const float scale = OverlayScale(windowSize.y);
  const ImVec2 centre(windowSize.x * 0.5f, windowSize.y * 0.5f);
  if (aiming) {
    Crosshair(list, centre, hud, windowSize.y, scale);
    HitMarker(list, centre, hud, scale);
  }
  // In an arena the level's HUD shows the rounds and health itself (and hides them with its screens).
  if (!hud.armed || hud.levelHud) return;
  const float margin = 16.f * scale;
  // The bottom-left corner keeps a line free for the client's hint.
  const float bottom = windowSize.y - margin - 22.f * scale;
  const std::string rounds = hud.hasWeapon ? fmt::format("{} / {}", hud.loaded, hud.spare) : "0 / 0";
  // Only a weapon that has run dry turns red; the "0 / 0" shown without a weapon keeps the normal
  // colour.
  const ImU32 roundsColour = hud.hasWeapon && hud.loaded == 0 ? kEmpty : kFigure;
  Panel(list, {windowSize.x - margin, bottom}, true, "AMMO", rounds, roundsColour,
        hud.reloading ? "reloading" : nullptr, scale);
  // Rounding up keeps a barely living player off zero: 0.4 reads 1%. It also matches the red
  // threshold, as 25.2 reads 26% in the normal colour and 25 reads 25% in red.
  Panel(list, {margin, bottom}, false, "HEALTH", fmt::format("{}%", std::max(0, int(std::ceil(hud.health)))),
        hud.health <= 25.f ? kEmpty : kFigure, nullptr, scale);
}

}  // namespace app::client
