#pragma once
// Draws the interface model with Dear ImGui onto the background draw list: every visible image as
// its sprite's texture where the client has one (trailer pictures, the trailer still, promo icons) or
// else a rectangle of its colour, every visible text at its rectangle with its colour, size and
// alignment, the HUD's minimap, the offers' gun pictures, the diagnostic labels, the advert banners,
// and the full-window advert with its buttons. Holds the interface's fonts, layouts and glyph atlas;
// does not own ImGui's context (the client does).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/client/gun_picture.h"
#include "engine/ui/rect.h"
#include "game/hud/mini_map.h"
#include "game/hud/weapon_display.h"

struct ImDrawList;

namespace engine {
class Transform;
class World;
namespace ui {
class Text;
}
}  // namespace engine

namespace sdk::ads {
class AdScreen;
}

namespace app::client {

namespace video {
class SpriteTextures;
}
namespace text {
class FontSet;
class GlyphAtlas;
class TextLayoutCache;
}  // namespace text

// The banners' rectangles in window points (top-left origin), in AdScreen::Banners() order: a
// full-width banner spans the window, a standard one is centred; later banners at the same edge
// stack inwards. One density-independent pixel is one window point.
void BannerRects(const sdk::ads::AdScreen& screen, glm::vec2 windowSize, std::vector<engine::ui::Rect>& out);
// The banner under a window point, or -1.
int BannerAt(const std::vector<engine::ui::Rect>& banners, glm::vec2 window);

class InterfacePainter {
 public:
  InterfacePainter();
  ~InterfacePainter();
  InterfacePainter(const InterfacePainter&) = delete;
  InterfacePainter& operator=(const InterfacePainter&) = delete;

  // Adds the widgets' font to ImGui's atlas (before the renderer backend builds it; without a font
  // file the built-in font is used, with a warning) and opens the faces the interface's texts are
  // shaped and drawn with.
  void LoadFonts();

  // Everything below is called between ImGui::NewFrame and ImGui::Render.
  // The world's canvases, laid out for `windowSize` (points) by the caller, then the debug labels.
  void PaintInterface(const engine::World& world, glm::vec2 windowSize);
  void PaintBanners(const std::vector<engine::ui::Rect>& banners, const sdk::ads::AdScreen& screen);
  // The advert that covers the window while it shows; its buttons act on the screen when clicked.
  void PaintAdvert(sdk::ads::AdScreen& screen, glm::vec2 windowSize);
  // A one-line hint on a dark strip in the window's bottom-left corner (how to leave or resume look
  // mode), sized with the window like the interface's captions.
  void PaintHint(const std::string& text, glm::vec2 windowSize);

 private:
  void PaintTree(const engine::Transform& node, float canvasScale, float windowHeight, ImDrawList& list);
  void PaintText(const engine::ui::Text& text, const engine::ui::Rect& box, float canvasScale,
                 ImDrawList& list);
  void ReportMissing(const std::string& text, const std::vector<char32_t>& missing);

  std::unique_ptr<text::FontSet> fonts_;
  std::unique_ptr<text::TextLayoutCache> layouts_;      // on fonts_
  std::unique_ptr<text::GlyphAtlas> atlas_;             // on fonts_
  std::unique_ptr<video::SpriteTextures> sprites_;      // trailer pictures, the still, promo icons
  std::vector<game::MiniMapBlip> blips_;                // the minimap's marks, read each frame
  std::vector<PicturePart> pictureParts_;               // an offer's gun picture, planned each frame
  std::set<std::string, std::less<>> reportedMissing_;  // texts already logged with missing glyphs
};

}  // namespace app::client
