#include "engine/net/image.h"

#include "engine/core/log.h"

#include <limits>
#include <memory>

// Only the formats the game downloads are compiled in; static keeps these symbols private to this
// file, so another subsystem may build stb_image its own way.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {
namespace {

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::optional<Image> DecodeImage(std::span<const std::byte> bytes, std::string_view what) {
  if (bytes.empty()) {
    Log::Warningf("{}: no bytes to decode; no image", what);
    return std::nullopt;
  }
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    Log::Warningf("{}: {} bytes is too large to decode; no image", what, bytes.size());
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());

  // Read the size first, so an oversized image is refused before any pixel memory is taken.
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
    Log::Warningf("{}: not a PNG or JPEG image ({}); no image", what, stbi_failure_reason());
    return std::nullopt;
  }
  if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) {
    Log::Warningf("{}: {}x{} pixels is outside 1..{} per side; no image", what, width, height,
                  kMaxImageDimension);
    return std::nullopt;
  }

  std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(data, size, &width, &height, &channels, 4));
  if (!pixels) {
    Log::Warningf("{}: {}x{} image is damaged ({}); no image", what, width, height, stbi_failure_reason());
    return std::nullopt;
  }
  Image image;
  image.width = width;
  image.height = height;
  const std::size_t byteCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  image.rgba.assign(pixels.get(), pixels.get() + byteCount);
  return image;
}

std::optional<Image> DecodeImage(std::string_view bytes, std::string_view what) {
  return DecodeImage(std::as_bytes(std::span(bytes.data(), bytes.size())), what);
}

}  // namespace engine
