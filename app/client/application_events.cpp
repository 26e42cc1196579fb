/*
 * Turns SDL events into engine::Application calls in two stages: the event's type is tested first,
 * then window events, which all share one type, are sorted by their subtype.
 */
#include "app/client/application_events.h"

#include "engine/platform/application.h"

namespace app::client {
namespace {

void ForwardWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return engine::Application::SetFocus(true);
    // Focus loss alone sends no pause from here.
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return engine::Application::SetFocus(false);
    case SDL_WINDOWEVENT_MINIMIZED:
      return engine::Application::SetPaused(true);
    // Maximising a window that was never minimised also lands here, so SetPaused(false) can come
    // without an earlier SetPaused(true).
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      return engine::Application::SetPaused(false);
    default:
      return;
  }
}

}  // namespace

void ForwardApplicationEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      return ForwardWindowEvent(event.window);
    case SDL_APP_WILLENTERBACKGROUND:
      return engine::Application::SetPaused(true);
    case SDL_APP_DIDENTERFOREGROUND:
      return engine::Application::SetPaused(false);
    default:
      return;
  }
}

}  // namespace app::client
