#pragma once
// Image decoding: PNG and JPEG bytes (a downloaded icon or banner) to 8-bit RGBA pixels in memory.
// Owns no textures; the renderer uploads an Image. Other formats, oversized images and damaged files
// that the decoder could not read safely (checked before it sees them) are refused.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct Image {
  int width = 0;                   // pixels
  int height = 0;                  // pixels
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

inline constexpr int kMaxImageDimension = 8192;  // pixels, either side

// PNG or JPEG to RGBA. On failure logs what was wrong with `what` (e.g. "cross-promotion icon")
// and returns nothing.
std::optional<Image> DecodeImage(std::span<const std::byte> bytes, std::string_view what = "image");
std::optional<Image> DecodeImage(std::string_view bytes, std::string_view what = "image");

}  // namespace engine
