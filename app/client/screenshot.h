#pragma once
// Saving what the window shows: the current OpenGL framebuffer read back and written as a PNG.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace app::client {

// Reads `size` pixels of the bound read framebuffer and writes an RGB PNG, top row first. False
// (with a log line naming the file) when it cannot be written.
bool SaveFramebufferPng(const std::string& file, glm::ivec2 size);

// Writes `size` RGB pixels, tightly packed with the bottom row first as OpenGL reads them, as a PNG
// with the top row first. False (with a log line naming the file) when it cannot be written. Touches
// no GL state, so a writer thread may call it.
bool WriteRgbPng(const std::string& file, glm::ivec2 size, const std::vector<unsigned char>& bottomUpRgb);

}  // namespace app::client
