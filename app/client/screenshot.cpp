/*
 * Reads the framebuffer into memory and writes it as a PNG. Reading needs the current OpenGL
 * context, while flipping, encoding and writing work on plain bytes, so the two halves can run
 * apart.
 */
#include "app/client/screenshot.h"

#include <GL/glew.h>
#include <stb_image_write.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/output_file.h"
#include "engine/core/log.h"

namespace app::client {

bool SaveFramebufferPng(const std::string& file, glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) {
    engine::Log::Errorf("screenshot {}: the window is {}x{} pixels; nothing saved", engine::LogValue(file),
                        size.x, size.y);
    return false;
  }
  std::vector<unsigned char> pixels(std::size_t(size.x) * 3 * std::size_t(size.y));
  // The default alignment of 4 pads rows: 5 pixels are 15 bytes but would take 16, and the read
  // would run past the tightly sized buffer. The setting stays changed afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return WriteRgbPng(file, size, pixels);
}

bool WriteRgbPng(const std::string& file, glm::ivec2 size, const std::vector<unsigned char>& bottomUpRgb) {
  const std::size_t row = std::size_t(size.x) * 3;
  // A negative width makes row wrap to a huge number, but the sign tests come first, so it is
  // never used.
  if (size.x <= 0 || size.y <= 0 || bottomUpRgb.size() != row * std::size_t(size.y)) {
    engine::Log::Errorf("screenshot {}: {} bytes do not make {}x{} pixels; nothing saved",
                        engine::LogValue(file), bottomUpRgb.size(), size.x, size.y);
    return false;
  }
  // OpenGL's rows start at the bottom; PNG's at the top.
  std::vector<unsigned char> flipped(bottomUpRgb.size());
  for (int y = 0; y < size.y; ++y)
    std::memcpy(&flipped[std::size_t(y) * row], &bottomUpRgb[std::size_t(size.y - 1 - y) * row], row);
  // Encoded in memory and written through OutputFile, which checks the write and the close.
  std::string png;
  // Captures nothing, so it converts to the plain function pointer stb wants; the string arrives
  // through context.
  auto append = [](void* context, void* data, int bytes) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(bytes));
  };
  if (!stbi_write_png_to_func(append, &png, size.x, size.y, 3, flipped.data(), int(row))) {
    engine::Log::Errorf("screenshot {}: the image cannot be encoded; nothing saved", engine::LogValue(file));
    return false;
  }
  OutputFile out = OutputFile::Open(file, "screenshot");
  // Close is tried only after a good Write, and success is reported only after both.
  if (!out.Write(png) || !out.Close()) {
    engine::Log::Errorf("screenshot {}: {}; no complete screenshot saved", engine::LogValue(file),
                        out.error());
    return false;
  }
  engine::Log::Infof("screenshot {}: {}x{} pixels saved", engine::LogValue(file), size.x, size.y);
  return true;
}

}  // namespace app::client
