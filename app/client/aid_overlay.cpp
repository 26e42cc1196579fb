/*
 * Turns the world's aid feed into a small per-frame plan and paints that plan into ImGui's
 * background draw list. Planning reads the feed newest first, drops what is too old, and gives the
 * rest a window position, text key or angle together with an opacity. Painting reads that plan,
 * not the feed, so the plan has to be rebuilt before each paint. Marks and arcs are plain shapes,
 * while captions also need the fonts, layout cache and glyph atlas that LoadFonts makes. The
 * planning functions share the plan passed as `out`, each appending to its own list.
 */
#include "app/client/aid_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <glm/vec4.hpp>

#include "app/client/combat_overlay.h"
#include "app/client/text/font_set.h"
#include "app/client/text/glyph_atlas.h"
#include "app/client/text/text_layout.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/aids/aid_texts.h"
#include "game/options/aid_options.h"
#include "sdk/localization/localization.h"

namespace app::client {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr ImU32 kShade = IM_COL32(0, 0, 0, 170);
constexpr ImU32 kBacking = IM_COL32(12, 10, 9, 175);
constexpr ImU32 kCaptionText = IM_COL32(255, 248, 230, 255);
constexpr ImU32 kSpottedFill = IM_COL32(240, 228, 66, 255);  // yellow, apart from every outline colour
constexpr ImU32 kStrikeColour = IM_COL32(213, 94, 0, 255);   // vermilion

// How far above the enemy's feet its head mark stands, metres.
float MarkHeight(game::EnemyKind kind) {
  switch (kind) {
    case game::EnemyKind::Skeleton:
      return 2.2f;
    case game::EnemyKind::MagicSkeleton:
      return 2.35f;
    case game::EnemyKind::Spider:
      return 1.f;
  }
  return 2.2f;
}

// The enemy's feet: its model stands on the ground even where the enemy hangs at a cover point.
glm::vec3 FeetOf(engine::Object& enemy) {
  // Falls back to the enemy's own position when it has no child named "Model".
  if (engine::Transform* model = enemy.transform().Find("Model")) return model->position();
  return enemy.transform().position();
}

// The window point of a world point, or false behind the camera or outside the window.
bool ToWindow(const AidCamera& camera, glm::vec3 world, glm::vec2& at) {
  const glm::vec4 clip = camera.viewProjection * glm::vec4(world, 1.f);
  // Tested before the division: a point behind a perspective camera has a negative w and would
  // come out mirrored into view. The negated form also rejects a NaN.
  if (!(clip.w > 1e-4f)) return false;
  const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
  if (std::fabs(ndc.x) > 1.f || std::fabs(ndc.y) > 1.f) return false;
  // Window y grows downwards and clip-space y upwards, hence the flip. In a 1280 by 720 window,
  // ndc (0.5, 0.5) lands at (960, 180).
  at = {(ndc.x * 0.5f + 0.5f) * camera.windowSize.x, (0.5f - ndc.y * 0.5f) * camera.windowSize.y};
  return true;
}

// 1 for most of a span of `seconds`, fading to 0 over its last `fade` seconds.
float FadeOut(double age, double seconds, double fade) {
  // With 3 s and a fade of 0.6, age 2.4 gives 1, age 2.7 gives 0.5 and age 3 gives 0. `fade` is a
  // divisor and must not be zero.
  return float(std::clamp((seconds - age) / fade, 0.0, 1.0));
}

void PlanMarks(const game::AidFeed& feed, const AidCamera& camera, double now, AidOverlayPlan& out) {
  for (std::size_t i = 0; i < feed.spotted().size(); ++i) {
    const game::SpottedEnemy& spotted = feed.spotted().Newest(i);
    const double age = now - spotted.time;
    if (age > game::AidFeed::kSpottedSeconds) break;  // the rest are older still
    engine::Object* enemy = spotted.enemy.get();
    // Skips only this entry, since an older one may belong to an enemy that is still up.
    if (!enemy || !enemy->activeInHierarchy() || enemy->IsDestroying()) continue;
    glm::vec2 at;
    if (!ToWindow(camera, FeetOf(*enemy) + glm::vec3(0.f, MarkHeight(spotted.kind), 0.f), at)) continue;
    out.marks.push_back({at, float(age), FadeOut(age, game::AidFeed::kSpottedSeconds, 0.4)});
  }
}

void PlanCaptions(const game::AidFeed& feed, double now, AidOverlayPlan& out) {
  // The limit counts planned lines, not feed entries, so repeats skipped below do not use up a
  // slot.
  for (std::size_t i = 0; i < feed.sounds().size() && out.captions.size() < kCaptionLines; ++i) {
    const game::HeardSound& heard = feed.sounds().Newest(i);
    const double age = now - heard.time;
    if (age > kCaptionSeconds) break;
    // A skeleton striking again from the same side is the line already shown.
    const bool shown = std::any_of(out.captions.begin(), out.captions.end(), [&](const CaptionLine& line) {
      // The newest sound comes first, so the line kept has the highest opacity: the same strike
      // heard 0.5 s and 2.8 s ago shows once, at full strength.
      return line.kind == heard.kind && line.sound == heard.sound && line.side == heard.side;
    });
    if (shown) continue;
    out.captions.push_back({heard.kind, heard.sound, heard.side, FadeOut(age, kCaptionSeconds, 0.6)});
  }
}

// The fade takes three quarters of the 1.2 s, so an arc is at full strength for 0.3 s and at half
// by 0.75 s.
void PlanArcs(const game::AidFeed& feed, const AidCamera& camera, double now, AidOverlayPlan& out) {
  for (std::size_t i = 0; i < feed.strikes().size(); ++i) {
    const game::PlayerStruck& strike = feed.strikes().Newest(i);
    const double age = now - strike.time;
    if (age > kArcSeconds) break;
    // Measured from the camera now, so the arc turns as the player turns towards the attacker.
    out.arcs.push_back({game::ViewAngleTo(camera.position, camera.forward, strike.from),
                        FadeOut(age, kArcSeconds, kArcSeconds * 0.75)});
  }
}

// Scales the colour's own alpha instead of replacing it, so translucent colours keep their
// proportion: kShade's 170 at 0.5 becomes 85.
ImU32 WithAlpha(ImU32 colour, float alpha) {
  const auto a = ImU32(std::clamp(alpha, 0.f, 1.f) * float((colour >> IM_COL32_A_SHIFT) & 0xFF));
  return (colour & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
}

// A yellow badge with a black "!" over the enemy's head; it pops in a little larger.
void PaintMark(ImDrawList& list, const SpottedMark& mark, float scale) {
  // Starts at 1.35 times the size, is at 1.175 after 0.075 s and settles at 1 from 0.15 s on.
  const float pop = 1.f + 0.35f * std::max(0.f, 1.f - mark.age / 0.15f);
  const float r = 11.f * scale * pop;
  // Raised by the current radius, so the yellow disc's lower edge stays on the marked point while
  // the size changes.
  const ImVec2 c(mark.at.x, mark.at.y - r);
  list.AddCircleFilled(c, r + 2.f * scale, WithAlpha(kShade, mark.alpha), 20);
  list.AddCircleFilled(c, r, WithAlpha(kSpottedFill, mark.alpha), 20);
  const ImU32 ink = WithAlpha(IM_COL32(0, 0, 0, 255), mark.alpha);
  list.AddLine({c.x, c.y - 0.6f * r}, {c.x, c.y + 0.15f * r}, ink, std::max(2.f, 0.28f * r));
  list.AddCircleFilled({c.x, c.y + 0.5f * r}, std::max(1.2f, 0.15f * r), ink, 8);
}

// A triangle on the caption's side pointing where the sound was: left, right, up for ahead, down
// for behind. `c` is its centre.
void PaintSideArrow(ImDrawList& list, ImVec2 c, game::Side side, float size, ImU32 colour) {
  // Each triangle below lists its corners clockwise on screen, the winding ImGui expects of filled
  // shapes for its anti-aliased edge. Keep that order when changing one.
  const float s = size * 0.5f;
  switch (side) {
    case game::Side::Left:
      list.AddTriangleFilled({c.x - s, c.y}, {c.x + s, c.y - s}, {c.x + s, c.y + s}, colour);
      break;
    case game::Side::Right:
      list.AddTriangleFilled({c.x + s, c.y}, {c.x - s, c.y + s}, {c.x - s, c.y - s}, colour);
      break;
    case game::Side::Ahead:
      list.AddTriangleFilled({c.x, c.y - s}, {c.x + s, c.y + s}, {c.x - s, c.y + s}, colour);
      break;
    case game::Side::Behind:
      list.AddTriangleFilled({c.x, c.y + s}, {c.x - s, c.y - s}, {c.x + s, c.y - s}, colour);
      break;
  }
}

// An arc of the ring round the crosshair, centred on the strike's direction (up is ahead), with a
// point towards the source.
void PaintArc(ImDrawList& list, ImVec2 centre, const DamageArc& arc, float scale) {
  const float radius = 64.f * scale, half = 24.f * kPi / 180.f;
  // Screen angles start at the right and grow clockwise, so a quarter turn is taken off: a view
  // angle of 0 points up and 90 points right.
  const float a = arc.viewAngle * kPi / 180.f - kPi * 0.5f;
  // The wide dark stroke goes first and the narrower coloured one over it, leaving a 1.5 unit dark
  // edge on both sides. PathStroke empties the path, so each pass builds it anew.
  for (int pass = 0; pass < 2; ++pass) {
    list.PathArcTo(centre, radius, a - half, a + half, 16);
    list.PathStroke(WithAlpha(pass == 0 ? kShade : kStrikeColour, arc.alpha), 0,
                    (pass == 0 ? 9.f : 6.f) * scale);
  }
  const ImVec2 dir(std::cos(a), std::sin(a)), across(-dir.y, dir.x);
  const float tip = radius + 14.f * scale, base = radius + 4.f * scale, w = 7.f * scale;
  list.AddTriangleFilled({centre.x + dir.x * tip, centre.y + dir.y * tip},
                         {centre.x + dir.x * base + across.x * w, centre.y + dir.y * base + across.y * w},
                         {centre.x + dir.x * base - across.x * w, centre.y + dir.y * base - across.y * w},
                         WithAlpha(kStrikeColour, arc.alpha));
}

}  // namespace

void PlanAidOverlay(const game::AidFeed& feed, const AidCamera& camera, double now, AidOverlayPlan& out) {
  // Cleared before the options are asked, so an aid just switched off leaves nothing from the
  // previous plan.
  out.marks.clear();
  out.captions.clear();
  out.arcs.clear();
  if (game::AidEnabled(game::Aid::SpottedMarker)) PlanMarks(feed, camera, now, out);
  if (game::AidEnabled(game::Aid::SoundCaptions)) PlanCaptions(feed, now, out);
  if (game::AidEnabled(game::Aid::DamageDirection)) PlanArcs(feed, camera, now, out);
}

AidOverlay::AidOverlay() {
  plan_.marks.reserve(game::AidFeed::kSpottedKept);
  plan_.captions.reserve(kCaptionLines);
  plan_.arcs.reserve(game::AidFeed::kStrikesKept);
}

// Defined here, where the font, layout and atlas types are complete; the header only declares
// them, and unique_ptr needs the full type to delete them.
AidOverlay::~AidOverlay() = default;

void AidOverlay::LoadFonts() {
  // The atlas and the layouts refer to the font set, so they go before it is replaced, and are
  // rebuilt on the new one afterwards.
  atlas_.reset();
  layouts_.reset();
  fonts_ = std::make_unique<text::FontSet>();
  if (fonts_->LoadSystemFonts() == 0)
    engine::Log::Warningf("aids: no font for the sound captions was found; they are not drawn");
  layouts_ = std::make_unique<text::TextLayoutCache>(*fonts_);
  atlas_ = std::make_unique<text::GlyphAtlas>(*fonts_);
}

// Builds each text once and returns a reference into the cache; a later call after a language
// change rewrites those strings.
const std::string& AidOverlay::Caption(const CaptionLine& line) {
  const sdk::localization::Localization& texts = sdk::localization::Get();
  if (texts.CurrentLanguage() != captionsLanguage_) {
    captionsLanguage_ = texts.CurrentLanguage();
    for (std::string& caption : captions_) caption.clear();
  }
  // Kind, sound and side form one index, with 16 slots per kind and 4 per sound: values 2, 1 and 3
  // give 32 + 4 + 3 = 39 of the 48. Another enumerator in one of them may need new factors and a
  // larger array.
  std::string& caption =
      captions_[std::size_t(line.kind) * 16 + std::size_t(line.sound) * 4 + std::size_t(line.side)];
  if (caption.empty())
    caption = texts.Text(game::AidTexts::kCaption, texts.Get(game::AidTexts::KindKey(line.kind)),
                         texts.Get(game::AidTexts::SoundKey(line.sound)),
                         texts.Get(game::AidTexts::SideKey(line.side)));
  return caption;
}

void AidOverlay::Paint(const engine::World& world, const AidCamera& camera) {
  // Both caches are told of each frame, including those that end early without a feed or captions.
  if (layouts_) layouts_->NextFrame();
  if (atlas_) atlas_->NextFrame();
  const game::AidFeed* feed = world.FindService<game::AidFeed>();
  // Emptied here because PlanAidOverlay does not run, and plan() would otherwise still report the
  // last frame's contents.
  if (!feed) {
    plan_.marks.clear();
    plan_.captions.clear();
    plan_.arcs.clear();
    return;
  }
  PlanAidOverlay(*feed, camera, world.clock().time, plan_);
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const float scale = OverlayScale(camera.windowSize.y);
  for (const SpottedMark& mark : plan_.marks) PaintMark(list, mark, scale);
  const ImVec2 centre(camera.windowSize.x * 0.5f, camera.windowSize.y * 0.5f);
  for (const DamageArc& arc : plan_.arcs) PaintArc(list, centre, arc, scale);
  // Marks and arcs are already painted by now, as they need no fonts; both pointers are null until
  // LoadFonts has run.
  if (!layouts_ || !atlas_ || plan_.captions.empty()) return;
  // The captions stack upwards from above the hint line, centred, the newest lowest.
  const int pixels = int(std::lround(20.f * scale));
  const float pad = 6.f * scale, arrow = 12.f * scale, gap = 4.f * scale;
  const std::string_view language = text::LanguageTag(sdk::localization::Get().CurrentLanguage());
  float bottom = camera.windowSize.y - 40.f * scale;
  for (const CaptionLine& line : plan_.captions) {
    const text::LaidOutText& layout = layouts_->Get(Caption(line), pixels, 0.f, language);
    // The three pads are the two outer margins and the space between arrow and text. At scale 1, a
    // text of 100 by 20 gets a box of 130 by 32.
    const float width = layout.size.x + arrow + 3.f * pad, height = layout.size.y + 2.f * pad;
    const ImVec2 min(centre.x - width * 0.5f, bottom - height), max(centre.x + width * 0.5f, bottom);
    list.AddRectFilled(min, max, WithAlpha(kBacking, line.alpha), 5.f * scale);
    // The arrow stands on the side it points to; ahead and behind lead the line.
    const bool onRight = line.side == game::Side::Right;
    const float arrowX = onRight ? max.x - pad - arrow * 0.5f : min.x + pad + arrow * 0.5f;
    PaintSideArrow(list, {arrowX, (min.y + max.y) * 0.5f}, line.side, arrow,
                   WithAlpha(kSpottedFill, line.alpha));
    // Text starts after one pad when the arrow is on the right, otherwise after the pad, the arrow
    // and a second pad.
    const float textX = onRight ? min.x + pad : min.x + 2.f * pad + arrow;
    atlas_->Draw(list, layout, {textX, min.y + pad}, layout.size.x, engine::ui::TextAlign::Left,
                 WithAlpha(kCaptionText, line.alpha));
    // The next, older line sits above this one: at scale 1 in a 720 high window, a 32 high box
    // spans 648 to 680 and the next ends at 644.
    bottom = min.y - gap;
  }
}

}  // namespace app::client
