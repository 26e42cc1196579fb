#pragma once
// The window's and the system's focus and pause events, passed on as the platform's application
// notifications (engine::Application::SetFocus, SetPaused). Holds no state of its own.
#include <SDL.h>

namespace app::client {

// Focus gained or lost → focus; minimised, or sent to the background → paused; restored,
// maximised or back in the foreground → resumed. Other events are left alone.
void ForwardApplicationEvent(const SDL_Event& event);

}  // namespace app::client
