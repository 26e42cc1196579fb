#pragma once
// The client's sound output: the world's audio system opened on the desktop's audio device (it
// falls back to the silent backend, with a log line, when no device opens). The system itself moves
// its listener and sources and advances playback each frame.
#include "engine/core/world.h"

namespace app::client {

// Opens the device output for the world's audio system; call before the arena is built, so every
// source of the scene plays through it. Scripted runs (screenshots, tests) stay silent.
void OpenClientAudio(engine::World& world, bool scripted);

}  // namespace app::client
