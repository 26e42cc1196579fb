/*
 * Keeps one unlocked record through which client and game exchange screen facts. Reported sizes go
 * in by SetDisplay and are read back by the getters, while a resolution request waits until it is
 * taken.
 */
#include "engine/platform/screen.h"

#include <utility>

namespace engine {
namespace {

struct ScreenState {
  glm::ivec2 display{0};
  glm::ivec2 render{0};
  ScreenOrientation orientation = ScreenOrientation::Unknown;
  std::optional<ResolutionRequest> request;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

glm::ivec2 Screen::currentResolution() {
  return State().display;
}
int Screen::width() {
  return State().render.x;
}
int Screen::height() {
  return State().render.y;
}
ScreenOrientation Screen::orientation() {
  return State().orientation;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  // Changes no reported size: width and height keep their values until the next SetDisplay.
  State().request = ResolutionRequest{{width, height}, fullScreen};
}

std::optional<ResolutionRequest> Screen::TakeResolutionRequest() {
  // Reading also clears the request, so it is handed out once.
  return std::exchange(State().request, std::nullopt);
}

void Screen::SetDisplay(glm::ivec2 displayResolution, glm::ivec2 renderSize) {
  auto& state = State();
  state.display = displayResolution;
  state.render = renderSize;
  // A square size counts as landscape. This replaces an earlier SetOrientation, so a specific
  // orientation must be set after SetDisplay.
  state.orientation =
      renderSize.x >= renderSize.y ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
  State().orientation = orientation;
}

void Screen::Reset() {
  State() = {};
}

}  // namespace engine
