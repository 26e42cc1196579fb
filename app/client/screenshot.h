#pragma once
// Saving what the window shows: the current OpenGL framebuffer read back and written as a PNG.
#include <string>

#include <glm/vec2.hpp>

namespace app::client {

// Reads `size` pixels of the bound read framebuffer and writes an RGB PNG, top row first. False
// (with a log line naming the file) when it cannot be written.
bool SaveFramebufferPng(const std::string& file, glm::ivec2 size);

}  // namespace app::client
