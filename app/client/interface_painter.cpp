/*
 * Paints the client's interface in window pixels through ImGui: the world's canvases and
 * diagnostic labels, the advert strips and full-screen advert panel, and the hint line. LoadFonts
 * builds the font set, layout cache and glyph atlas that the paint calls share; until it has run,
 * interface texts are skipped, while labels and the hint use ImGui's own font. PaintInterface
 * starts a new frame in the caches, then walks each root canvas of the world from parent to child.
 * BannerRects places the strips, and its result feeds both BannerAt and PaintBanners, which match
 * strips by index.
 */
#include "app/client/interface_painter.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/client/gun_picture.h"
#include "app/client/mini_map_painter.h"
#include "app/client/text/font_set.h"
#include "app/client/text/glyph_atlas.h"
#include "app/client/text/text_layout.h"
#include "app/client/video/sprite_textures.h"
#include "app/client/view_math.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/debug_label.h"
#include "engine/ui/gradient.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/ads/ad_screen.h"
#include "sdk/localization/localization.h"

namespace app::client {
namespace {

// Size of ImGui's own font, used by the advert panel, the strip captions and the fallback lines;
// canvas texts take their size from the canvas scale instead.
constexpr float kUiFontPixels = 18.f;
// No interface text is drawn smaller than this, however small the window: below it captions blur.
constexpr int kMinTextPixels = 12;
// The hint line is sized like the interface's captions: so many units of the 960 x 640 design
// canvas, whose scale keeps all of the design in the window.
constexpr float kHintUnits = 22.f;
constexpr glm::vec2 kDesignSize{960.f, 640.f};
constexpr float kDebugLabelPixels = 24.f;  // the diagnostic overlay's lines  // the advert panel's widgets

// Pixels per unit of the design canvas in a window of that size: all of the design fits.
float DesignScale(glm::vec2 windowSize) {
  // The smaller ratio wins: a 1920 x 1080 window gives min(2, 1.6875) = 1.6875, so the height sets
  // the scale and some width is left over.
  return std::min(windowSize.x / kDesignSize.x, windowSize.y / kDesignSize.y);
}

// ImGui clamps each channel to 0..1 while packing, so a tint that pushes a channel above 1 shows
// as full strength and does not wrap.
ImU32 Colour(glm::vec4 c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// A rectangle shaded along the gradient's direction: each corner takes the colour of its place
// along that direction (0 degrees: `from` at the bottom edge, `to` at the top), times the tint.
void PaintGradient(ImDrawList& list, glm::vec2 topLeft, glm::vec2 bottomRight,
                   const engine::ui::Gradient& gradient, glm::vec4 tint) {
  const float radians = glm::radians(gradient.rotation);
  // Positive rotation turns the direction counterclockwise: 0 degrees gives (0, 1), and 90 gives
  // (-1, 0), which puts `to` at the left edge.
  const glm::vec2 up{-std::sin(radians), std::cos(radians)};  // interface space, +y up
  const glm::vec2 half = (bottomRight - topLeft) * 0.5f;
  // The box's furthest extent along the direction. Dividing by it makes the extreme corners land
  // exactly on -1 and 1, so both end colours are reached at any angle. A 200 x 100 box at 45
  // degrees has reach 106: its top left corner gets 1 (`to`), its top right -0.33, a third of the
  // way from `from`.
  const float reach = std::abs(half.x * up.x) + std::abs(half.y * up.y);
  auto corner = [&](float x, float y) {  // x, y: -1 or 1, interface space
    // A box without extent along the direction would divide by zero; it takes the middle colour.
    const float along = reach > 0.f ? glm::dot(glm::vec2(x * half.x, y * half.y), up) / reach : 0.f;
    return Colour(glm::mix(gradient.from, gradient.to, 0.5f + 0.5f * along) * tint);
  };
  // ImGui expects the corners clockwise from the top left; y = 1 is the top here because the
  // corners are given in interface space.
  list.AddRectFilledMultiColor({topLeft.x, topLeft.y}, {bottomRight.x, bottomRight.y}, corner(-1, 1),
                               corner(1, 1), corner(1, -1), corner(-1, -1));
}

// The path of the system's sans-serif font file, found through fontconfig; empty when there is none.
std::string FindSansFont() {
  std::string path;
  // This configuration is the function's own, so it is destroyed at the end; so are both patterns.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return path;
  // The name is a preference, not a demand: fontconfig answers with the nearest font it has, so
  // the file may belong to another family.
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Bold"));
  // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    // The string belongs to the matched pattern, so it is copied into `path` before that pattern
    // is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      path = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  // ImGui reads TrueType and OpenType outlines only.
  auto endsWith = [&](const char* ext) {
    std::string e(ext);
    return path.size() > e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  };
  // The test is case-sensitive and also turns away collections (.ttc). A cleared path sends
  // LoadFonts to ImGui's built-in font.
  if (!endsWith(".ttf") && !endsWith(".otf")) path.clear();
  return path;
}

}  // namespace

// Top strips stack downwards from the upper edge and the others upwards from the lower one, each
// group in list order and centred across. `out` gets one rectangle per strip in the order of
// Banners(), with a top-left origin; PaintBanners depends on that order.
void BannerRects(const sdk::ads::AdScreen& screen, glm::vec2 windowSize, std::vector<engine::ui::Rect>& out) {
  out.clear();
  float topUsed = 0.f, bottomUsed = 0.f;
  for (const sdk::ads::BannerStrip& banner : screen.Banners()) {
    // One dp counts as one window pixel, and a missing or negative size becomes 1, so no rectangle
    // is empty or inverted in height.
    float height = float(std::max(banner.size.heightDp, 1));
    float width = banner.size.fullWidth ? windowSize.x
                                        : std::min(float(std::max(banner.size.widthDp, 1)), windowSize.x);
    float x = (windowSize.x - width) * 0.5f;
    float y = 0.f;
    if (banner.position == sdk::ads::BannerPosition::Top) {
      y = topUsed;
      topUsed += height;
    } else {
      // The height is added first because y is the strip's upper edge: in a 720 high window two 50
      // high strips get y = 670, then 620.
      bottomUsed += height;
      y = windowSize.y - bottomUsed;
    }
    out.push_back({{x, y}, {width, height}});
  }
}

// Gives the index of the first strip holding the point, or -1 when the point is on none.
int BannerAt(const std::vector<engine::ui::Rect>& banners, glm::vec2 window) {
  for (std::size_t i = 0; i < banners.size(); ++i)
    if (banners[i].Contains(window)) return int(i);
  return -1;
}

// The sprite textures exist from construction, so PaintTree uses them unchecked; the text objects
// are null until LoadFonts.
InterfacePainter::InterfacePainter() : sprites_(std::make_unique<video::SpriteTextures>()) {}
// Defined here, where the types held by the unique pointers are complete and can be deleted.
InterfacePainter::~InterfacePainter() = default;

// Needs a current ImGui context. It prepares two separate kinds of text: ImGui's font for widgets,
// and the shaped fonts for the interface's own texts.
void InterfacePainter::LoadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  std::string file = FindSansFont();
  if (file.empty()) {
    engine::Log::Warningf(
        "interface: no sans-serif TrueType font was found through fontconfig; widgets use "
        "ImGui's small built-in font");
    io.Fonts->AddFontDefault();
  } else {
    io.Fonts->AddFontFromFileTTF(file.c_str(), kUiFontPixels);
  }
  // The atlas and layouts were built on the old font set, so they go before the assignment below
  // destroys it.
  atlas_.reset();
  layouts_.reset();
  fonts_ = std::make_unique<text::FontSet>();
  // The layouts and atlas are made even when no font loads, so a null check on them tells only
  // whether LoadFonts has run.
  if (fonts_->LoadSystemFonts() == 0)
    engine::Log::Warningf("interface: no font for the interface's texts was found; they are not drawn");
  layouts_ = std::make_unique<text::TextLayoutCache>(*fonts_);
  atlas_ = std::make_unique<text::GlyphAtlas>(*fonts_);
}

// Painting calls this every frame for each text, so a text is remembered once reported and logs a
// single warning.
void InterfacePainter::ReportMissing(const std::string& shown, const std::vector<char32_t>& missing) {
  if (missing.empty() || reportedMissing_.contains(shown)) return;
  reportedMissing_.insert(shown);
  std::string codes;
  // Codes are padded to at least four hex digits and parted by spaces, as in "U+4E2D U+1F600".
  for (char32_t c : missing) codes += fmt::format("{}U+{:04X}", codes.empty() ? "" : " ", unsigned(c));
  engine::Log::Warningf("interface: no font has a glyph for {} in \"{}\"", codes, engine::LogValue(shown));
}

// The text's lines wrap at its box's width and stand centred in its height, each line placed
// across by the text's alignment.
void InterfacePainter::PaintText(const engine::ui::Text& text, const engine::ui::Rect& box, float canvasScale,
                                 ImDrawList& list) {
  if (!layouts_ || !atlas_) return;
  // A size 14 text at canvas scale 1.5 is laid out at 21 pixels; at 0.5 it would be 7 and is
  // raised to 12, so it may wrap earlier than the design does.
  const int pixels = std::max(kMinTextPixels, int(std::lround(float(text.fontSize) * canvasScale)));
  // The language in force picks the local forms of Han characters and the like.
  const std::string_view language = text::LanguageTag(sdk::localization::Get().CurrentLanguage());
  const text::LaidOutText& layout = layouts_->Get(text.text(), pixels, box.size.x, language);
  ReportMissing(text.text(), layout.missing);
  // A layout taller than its box sticks out equally above and below: 60 pixels in a 40 pixel box
  // start 10 above it.
  const glm::vec2 topLeft{box.min.x, box.min.y + (box.size.y - layout.size.y) * 0.5f};
  // A shadow under the ink, growing with the text, keeps light texts readable over a bright sky.
  const glm::vec4 shadow(0.f, 0.f, 0.f, 0.7f * text.color.a);
  // One pixel for 12 pixel text, three for 48.
  const float offset = std::max(1.f, std::round(float(pixels) / 16.f));
  atlas_->Draw(list, layout, topLeft + glm::vec2(offset), box.size.x, text.alignment, Colour(shadow));
  atlas_->Draw(list, layout, topLeft, box.size.x, text.alignment, Colour(text.color));
}

// Draws a node, then its children in order, so children cover their parent and later siblings
// cover earlier ones.
void InterfacePainter::PaintTree(const engine::Transform& node, float canvasScale, float windowHeight,
                                 ImDrawList& list) {
  const engine::Object& object = node.object();
  // The object's own flag is enough below the canvas, because an inactive parent ends the walk for
  // its whole subtree.
  if (!object.activeSelf()) return;
  // A node without a laid-out rectangle draws nothing itself, but its children are still visited.
  if (const auto* rect = object.GetComponent<engine::ui::RectTransform>(); rect && rect->laidOut()) {
    const engine::ui::Rect& screen = rect->screenRect();
    // The model's rectangles have a bottom-left origin; ImGui's window points a top-left one.
    glm::vec2 topLeft = InterfaceToWindow({screen.min.x, screen.max().y}, windowHeight);
    glm::vec2 bottomRight = topLeft + screen.size;
    // The map is painted before the object's graphic, so that graphic lies over it.
    if (const auto* map = object.GetComponent<game::MiniMap>(); map && map->isActiveAndEnabled())
      PaintMiniMap(list, topLeft, screen.size, *map, blips_);
    if (const engine::ui::Graphic* graphic = rect->graphic(); graphic && graphic->isActiveAndEnabled()) {
      if (const auto* image = dynamic_cast<const engine::ui::Image*>(graphic)) {
        // Texture 0 means there is no picture to show: the image then falls back to its enabled
        // gradient, and failing that to a flat fill. The graphic's colour tints all three.
        if (const unsigned texture = sprites_->Texture(object.world(), image->sprite))
          list.AddImage(reinterpret_cast<ImTextureID>(std::intptr_t(texture)), {topLeft.x, topLeft.y},
                        {bottomRight.x, bottomRight.y}, {0.f, 0.f}, {1.f, 1.f}, Colour(graphic->color));
        else if (const auto* gradient = object.GetComponent<engine::ui::Gradient>();
                 gradient && gradient->enabled())
          PaintGradient(list, topLeft, bottomRight, *gradient, graphic->color);
        else
          list.AddRectFilled({topLeft.x, topLeft.y}, {bottomRight.x, bottomRight.y}, Colour(graphic->color));
      } else if (const auto* text = dynamic_cast<const engine::ui::Text*>(graphic);
                 text && !text->text().empty()) {
        PaintText(*text, {topLeft, screen.size}, canvasScale, list);
      }
    }
    // Kept outside the graphic's branch, so a weapon display needs no graphic and covers one if
    // present.
    if (const auto* display = object.GetComponent<game::WeaponDisplay>();
        display && display->isActiveAndEnabled())
      PaintGunPicture(list, display->weapon, topLeft, screen.size, pictureParts_);
  }
  for (const engine::Transform* child : node.children()) PaintTree(*child, canvasScale, windowHeight, list);
}

// Meant to run once per drawn frame, since it advances the caches and empties the label list.
void InterfacePainter::PaintInterface(const engine::World& world, glm::vec2 windowSize) {
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  if (layouts_) layouts_->NextFrame();
  if (atlas_) atlas_->NextFrame();
  sprites_->NextFrame();
  for (const engine::ui::Canvas* canvas : engine::ui::Canvas::InDrawOrder()) {
    // The canvas list spans worlds, hence the first test. Nested canvases are reached through
    // their root's tree, so painting them here as well would draw them twice.
    if (&canvas->world() != &world || !canvas->isRootCanvas()) continue;
    PaintTree(canvas->object().transform(), canvas->currentScale(), windowSize.y, list);
  }
  // Diagnostic labels go through the shaped text too, so their own script (the overlay's Chinese
  // captions) is drawn like every other text.
  ImFont* font = ImGui::GetFont();
  for (const engine::ui::DebugLabel& label : engine::ui::DebugLabels::Current()) {
    glm::vec2 at = InterfaceToWindow(label.position, windowSize.y);
    if (!layouts_ || !atlas_) {
      list.AddText(font, font->FontSize, {at.x, at.y - font->FontSize}, Colour(label.color),
                   label.text.c_str());
      continue;
    }
    // Labels have no box, so they are laid out with width 0 and the layout's own width serves for
    // placing them.
    const int pixels = int(kDebugLabelPixels);
    const text::LaidOutText& layout = layouts_->Get(label.text, pixels, 0.f, "zh-Hans");
    // The label's position marks the text's lower left corner: a layout 30 high at y = 200 starts
    // at 170.
    atlas_->Draw(list, layout, {at.x, at.y - layout.size.y}, layout.size.x, engine::ui::TextAlign::Left,
                 Colour(label.color));
  }
  // Labels last one frame; whoever wants one to stay has to add it again before the next call.
  engine::ui::DebugLabels::Clear();
}

// `banners` should come from BannerRects for the same list of strips, since rectangle and caption
// are paired by index; the loop stops at the shorter list.
void InterfacePainter::PaintBanners(const std::vector<engine::ui::Rect>& banners,
                                    const sdk::ads::AdScreen& screen) {
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  ImFont* font = ImGui::GetFont();
  const auto& strips = screen.Banners();
  for (std::size_t i = 0; i < banners.size() && i < strips.size(); ++i) {
    const engine::ui::Rect& r = banners[i];
    ImVec2 lo(r.min.x, r.min.y), hi(r.max().x, r.max().y);
    list.AddRectFilled(lo, hi, IM_COL32(250, 250, 245, 235));
    list.AddRect(lo, hi, IM_COL32(40, 90, 200, 255), 0.f, 0, 2.f);
    char label[160];
    std::string_view network = sdk::ads::NetworkName(strips[i].network);
    // A string_view need not end in a zero, so its length is passed as the precision. Captions
    // longer than the buffer are cut off.
    std::snprintf(label, sizeof label, "Ad  %.*s  %s", int(network.size()), network.data(),
                  strips[i].adUnit.c_str());
    ImVec2 size = font->CalcTextSizeA(font->FontSize, 1e6f, 0.f, label);
    list.AddText(font, font->FontSize, {r.center().x - size.x * 0.5f, r.center().y - size.y * 0.5f},
                 IM_COL32(30, 30, 40, 255), label);
  }
}

// Shows the current advert over the whole window and passes button presses to the screen, which
// keeps the advert's state. Draws nothing when no advert is showing.
void InterfacePainter::PaintAdvert(sdk::ads::AdScreen& screen, glm::vec2 windowSize) {
  if (!screen.Showing()) return;
  const sdk::ads::FullScreenAd& ad = screen.Current();
  ImGui::SetNextWindowPos({0.f, 0.f});
  ImGui::SetNextWindowSize({windowSize.x, windowSize.y});
  ImGui::SetNextWindowBgAlpha(0.94f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
  // The position, size and opacity set above apply to the next window begun, so they must come
  // before this call; the font scale acts on the current window and must come after it.
  ImGui::Begin("Advert", nullptr, flags);
  // Sized with the window like the rest of the interface, never below the font's own size.
  const float scale = std::max(1.f, DesignScale(windowSize));
  ImGui::SetWindowFontScale(scale);
  // Leaves 20 pixels free on each side in narrow windows: a 480 wide window gets a 440 column
  // instead of 520.
  const float column = std::min(520.f * scale, windowSize.x - 40.f);
  ImGui::SetCursorPos({(windowSize.x - column) * 0.5f, windowSize.y * 0.3f});
  ImGui::BeginGroup();
  ImGui::TextColored({1.f, 0.85f, 0.3f, 1.f}, "%s advert",
                     ad.format == sdk::ads::AdFormat::Rewarded ? "Rewarded video" : "Interstitial");
  ImGui::Text("Network: %s", std::string(sdk::ads::NetworkName(ad.network)).c_str());
  ImGui::Text("Unit: %s", ad.adUnit.c_str());
  // An advert of no length counts as complete, which also avoids dividing by zero.
  float progress = ad.lengthSeconds > 0 ? float(ad.elapsedSeconds / ad.lengthSeconds) : 1.f;
  char overlay[64];
  if (ad.ended)
    std::snprintf(overlay, sizeof overlay, "finished");
  else
    std::snprintf(overlay, sizeof overlay, "%.0f s left", std::max(0.0, ad.remainingSeconds));
  ImGui::ProgressBar(std::clamp(progress, 0.f, 1.f), {column, 0.f}, overlay);
  if (ad.rewardEarned) ImGui::TextColored({0.5f, 1.f, 0.5f, 1.f}, "Reward earned");
  ImGui::Spacing();
  if (ad.closeButtonShown && ImGui::Button("Close", {120.f * scale, 0.f})) screen.PressClose();
  // Skip and Close make the same call; only the caption differs, warning that the reward is lost.
  if (ad.skipButtonShown) {
    if (ad.closeButtonShown) ImGui::SameLine();
    if (ImGui::Button("Skip (no reward)", {180.f * scale, 0.f})) screen.PressClose();
  }
  if (!ad.ended) {
    // SameLine only follows a button drawn this frame; otherwise this one would be pulled up
    // beside the progress bar or the reward line.
    if (ad.closeButtonShown || ad.skipButtonShown) ImGui::SameLine();
    if (ImGui::Button("Watch to end", {160.f * scale, 0.f})) screen.WatchToEnd();
  }
  ImGui::EndGroup();
  ImGui::End();
}

// Uses the foreground list, so the hint stays above ImGui windows, the advert panel included.
void InterfacePainter::PaintHint(const std::string& text, glm::vec2 windowSize) {
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  ImFont* font = ImGui::GetFont();
  if (!layouts_ || !atlas_) {
    const float y = windowSize.y - font->FontSize - 10.f;
    list.AddText(font, font->FontSize, {11.f, y + 1.f}, IM_COL32(0, 0, 0, 160), text.c_str());
    list.AddText(font, font->FontSize, {10.f, y}, IM_COL32(255, 255, 255, 220), text.c_str());
    return;
  }
  // Shaped like the interface's texts, so the hint reads in every language, and scaled like them.
  const int pixels = std::max(kMinTextPixels, int(std::lround(kHintUnits * DesignScale(windowSize))));
  const std::string_view language = text::LanguageTag(sdk::localization::Get().CurrentLanguage());
  const text::LaidOutText& layout = layouts_->Get(text, pixels, 0.f, language);
  // Margin and padding follow the text size: in a 1920 x 1080 window the text is 37 pixels, the
  // margin 19 and the padding 11, which keeps the strip 8 pixels clear of the window's edges.
  const float margin = std::round(float(pixels) * 0.5f);
  const glm::vec2 at{margin, windowSize.y - layout.size.y - margin};
  // On a dark strip: the line stands over the arena's floor or sky, whatever their colour.
  const float pad = std::round(float(pixels) * 0.3f);
  list.AddRectFilled({at.x - pad, at.y - pad}, {at.x + layout.size.x + pad, at.y + layout.size.y + pad},
                     IM_COL32(0, 0, 0, 150), float(pad));
  atlas_->Draw(list, layout, at, layout.size.x, engine::ui::TextAlign::Left, IM_COL32(255, 255, 255, 230));
}

}  // namespace app::client
