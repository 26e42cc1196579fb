#include "app/client/screenshot.h"

#include <GL/glew.h>
#include <stb_image_write.h>

#include <cstring>
#include <vector>

#include "engine/core/log.h"

namespace app::client {

bool SaveFramebufferPng(const std::string& file, glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) {
    engine::Log::Errorf("screenshot {}: the window is {}x{} pixels; nothing saved", engine::LogValue(file),
                        size.x, size.y);
    return false;
  }
  const std::size_t row = std::size_t(size.x) * 3;
  std::vector<unsigned char> pixels(row * std::size_t(size.y));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows start at the bottom; PNG's at the top.
  std::vector<unsigned char> flipped(pixels.size());
  for (int y = 0; y < size.y; ++y)
    std::memcpy(&flipped[std::size_t(y) * row], &pixels[std::size_t(size.y - 1 - y) * row], row);
  if (!stbi_write_png(file.c_str(), size.x, size.y, 3, flipped.data(), int(row))) {
    engine::Log::Errorf("screenshot {}: the file cannot be written; nothing saved", engine::LogValue(file));
    return false;
  }
  engine::Log::Infof("screenshot {}: {}x{} pixels saved", engine::LogValue(file), size.x, size.y);
  return true;
}

}  // namespace app::client
