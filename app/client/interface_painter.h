#pragma once
// Draws the interface model with Dear ImGui onto the background draw list: every visible image as a
// rectangle of its colour, every visible text at its rectangle with its colour, size and alignment,
// the diagnostic labels, the advert banners, and the full-window advert with its buttons. Holds the
// two fonts; does not own ImGui's context (the client does).
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/rect.h"

struct ImDrawList;
struct ImFont;

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace sdk::ads {
class AdScreen;
}

namespace app::client {

// The banners' rectangles in window points (top-left origin), in AdScreen::Banners() order: a
// full-width banner spans the window, a standard one is centred; later banners at the same edge
// stack inwards. One density-independent pixel is one window point.
void BannerRects(const sdk::ads::AdScreen& screen, glm::vec2 windowSize, std::vector<engine::ui::Rect>& out);
// The banner under a window point, or -1.
int BannerAt(const std::vector<engine::ui::Rect>& banners, glm::vec2 window);

class InterfacePainter {
 public:
  // Adds the fonts to ImGui's atlas (before the renderer backend builds it). Without a font file the
  // built-in font is used, with a warning.
  void LoadFonts();

  // Everything below is called between ImGui::NewFrame and ImGui::Render.
  // The world's canvases, laid out for `windowSize` (points) by the caller, then the debug labels.
  void PaintInterface(const engine::World& world, glm::vec2 windowSize);
  void PaintBanners(const std::vector<engine::ui::Rect>& banners, const sdk::ads::AdScreen& screen);
  // The advert that covers the window while it shows; its buttons act on the screen when clicked.
  void PaintAdvert(sdk::ads::AdScreen& screen, glm::vec2 windowSize);
  // A one-line hint in the window's bottom-left corner (how to leave or resume look mode).
  void PaintHint(const char* text, glm::vec2 windowSize);

 private:
  void PaintTree(const engine::Transform& node, float canvasScale, float windowHeight, ImDrawList& list);
  ImFont* interfaceFont_ = nullptr;  // large: scaled down to every text's size
  float interfaceFontPixels_ = 13.f;
};

}  // namespace app::client
