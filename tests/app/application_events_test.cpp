/*
 * Feeds hand-made SDL events to ForwardApplicationEvent and compares the focus and pause
 * notifications that engine::Application sends out. The rows share one process-wide state and run
 * in order, so what a row expects depends on the rows before it. Only changes are announced:
 * losing focus a second time is silent.
 */
#include "app/client/application_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/platform/application.h"

namespace app::client {
namespace {

SDL_Event Window(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  return e;
}
SDL_Event System(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(ApplicationEvents, WindowAndSystemEventsBecomeFocusAndPauseNotifications) {
  std::vector<std::string> heard;
  const auto focus = engine::Application::focusChanged().Add(
      [&](bool hasFocus) { heard.push_back(fmt::format("focus {}", hasFocus)); });
  const auto pause = engine::Application::pauseChanged().Add(
      [&](bool paused) { heard.push_back(fmt::format("paused {}", paused)); });
  struct Case {
    const char* what;
    SDL_Event event;
    std::vector<std::string> heard;
  };
  // Maximising reports an end of the pause only because the row before it paused the game, and the
  // second trip to the background gives the foreground row something to end. Reordering the rows
  // changes what they should expect.
  const Case cases[] = {
      {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), {"focus false"}},
      {"focus lost again", Window(SDL_WINDOWEVENT_FOCUS_LOST), {}},
      {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), {"paused true"}},
      {"restored", Window(SDL_WINDOWEVENT_RESTORED), {"paused false"}},
      {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {"focus true"}},
      {"moved", Window(SDL_WINDOWEVENT_MOVED), {}},
      {"to the background", System(SDL_APP_WILLENTERBACKGROUND), {"paused true"}},
      {"maximised", Window(SDL_WINDOWEVENT_MAXIMIZED), {"paused false"}},
      {"to the background again", System(SDL_APP_WILLENTERBACKGROUND), {"paused true"}},
      {"back in the foreground", System(SDL_APP_DIDENTERFOREGROUND), {"paused false"}},
      {"a key", System(SDL_KEYDOWN), {}},
  };
  for (const Case& c : cases) {
    heard.clear();
    ForwardApplicationEvent(c.event);
    EXPECT_EQ(heard, c.heard) << c.what;
  }
  // The table ends focused and not paused, as it began, so later tests in this process start from
  // the same state.
  EXPECT_TRUE(engine::Application::HasFocus());
  EXPECT_FALSE(engine::Application::IsPaused());
  // The listeners capture the local list by reference and must be gone before it is.
  engine::Application::focusChanged().Remove(focus);
  engine::Application::pauseChanged().Remove(pause);
}

}  // namespace
}  // namespace app::client
