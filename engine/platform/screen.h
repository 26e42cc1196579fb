#pragma once
// The screen as the game sees it: the display's resolution, the size the game renders at, the
// orientation, and the game's request for another rendering resolution, which the client that owns
// the window takes and answers. Process-wide: one screen per process; main thread only.
#include <optional>

#include <glm/vec2.hpp>

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, Unknown };

struct ResolutionRequest {
  glm::ivec2 size{0};
  bool fullScreen = false;
};

class Screen {
 public:
  // The display's resolution and the rendering size, pixels (0 × 0 before a client reports them).
  static glm::ivec2 currentResolution();
  static int width();
  static int height();
  static ScreenOrientation orientation();

  // Asks for a rendering resolution; the last request stands until the client takes it.
  static void SetResolution(int width, int height, bool fullScreen);
  static std::optional<ResolutionRequest> TakeResolutionRequest();

  // The client reports what it has. A landscape window is LandscapeLeft, a taller one Portrait.
  static void SetDisplay(glm::ivec2 displayResolution, glm::ivec2 renderSize);
  static void SetOrientation(ScreenOrientation orientation);
  // Back to nothing reported and nothing requested (tests).
  static void Reset();
};

}  // namespace engine
