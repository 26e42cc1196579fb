// Fuzzes the decoding of cross-promotion icons: any bytes as a downloaded or cached icon. An image
// that decodes has the pixels its size says, and it survives the trip the cache makes it take
// (encoded as PNG, written, read and decoded again in a later run) pixel for pixel.
#include "engine/core/log.h"
#include "engine/net/image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

std::string EncodePng(const engine::Image& image) {
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    std::abort();
  return png;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto image = engine::DecodeImage(bytes, "cross-promotion icon");
  if (!image) return 0;
  if (image->width < 1 || image->height < 1 || image->width > engine::kMaxImageDimension ||
      image->height > engine::kMaxImageDimension)
    std::abort();
  if (image->rgba.size() != std::size_t(image->width) * std::size_t(image->height) * 4) std::abort();
  const auto cached = engine::DecodeImage(EncodePng(*image), "cached icon");
  if (!cached || cached->width != image->width || cached->height != image->height ||
      cached->rgba != image->rgba)
    std::abort();
  return 0;
}
