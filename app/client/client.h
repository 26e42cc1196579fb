#pragma once
// The windowed desktop client: an SDL2 window with an OpenGL 3.3 core context, the 3D scene, the
// interface model and the advert overlays drawn with Dear ImGui, keyboard, mouse and game-controller
// input, and the game loop at fixed 1/60 s steps (at most five per drawn frame).
#include <functional>
#include <string>

#include "app/client/frame_diagnostics.h"
#include "app/command_line.h"
#include "engine/core/world.h"

namespace app::client {

inline constexpr float kClientStep = 1.f / 60.f;  // seconds of real time per simulation step
inline constexpr int kMaxStepsPerFrame = 5;

// Whether a window can open here: a display is named (DISPLAY or WAYLAND_DISPLAY) and SDL's video
// starts. On false, `reason` says why and SDL's video is shut again.
bool OpenDisplay(std::string& reason);

// Runs the client for the options (after OpenDisplay answered true); returns the exit status.
// With options.frames > 0 it draws that many frames, each one fixed step long, so a scripted run
// shows the same game whatever the machine's speed; with a screenshot file it then saves the window.
// `hooks` let a measuring run watch without changing the game.
struct ClientHooks {
  std::function<void(engine::World&)> levelStarted;    // once --level has put the arena at its level
  std::function<void(const FrameFigures&)> frameDone;  // after every frame's swap
};
int RunClient(const RunOptions& options, const ClientHooks& hooks = {});

}  // namespace app::client
