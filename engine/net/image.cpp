#include "engine/net/image.h"

#include "engine/core/log.h"

#include <fmt/format.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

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

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

std::uint32_t BigEndian32(const std::byte* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
         std::uint32_t(bytes[3]);
}

// What stb_image is given of a PNG: its chunks as far as IEND, without the empty IDAT chunks. An
// empty IDAT is legal and carries no pixels, but stb_image copies its zero bytes from a buffer it
// has not yet allocated, which is undefined behaviour; without it the image decodes the same. A chunk
// that claims more bytes than follow is refused here: stb_image would reserve the claimed size (up
// to 2 GiB for a few bytes of input) before finding the data missing. Nothing for bytes that are no
// PNG (JPEG, say), which go to stb_image as they are.
struct PngChunks {
  std::vector<std::byte> bytes;
  std::string problem;  // set when the PNG is refused
};
std::optional<PngChunks> CheckedPng(std::span<const std::byte> bytes) {
  if (bytes.size() < kPngSignature.size() ||
      std::memcmp(bytes.data(), kPngSignature.data(), kPngSignature.size()) != 0)
    return std::nullopt;
  PngChunks png;
  png.bytes.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(kPngSignature.size()));
  std::size_t at = kPngSignature.size();
  // Each chunk: 4 bytes of length, 4 of type, the data, 4 of CRC.
  while (bytes.size() - at >= 8) {
    const std::uint64_t length = BigEndian32(bytes.data() + at);
    const std::byte* type = bytes.data() + at + 4;
    const std::uint64_t whole = length + 12;
    if (whole > bytes.size() - at) {
      png.problem = fmt::format("a chunk of {} data bytes runs past the end, {} bytes after its start",
                                length, bytes.size() - at);
      return png;
    }
    const bool emptyData = length == 0 && std::memcmp(type, "IDAT", 4) == 0;
    if (!emptyData)
      png.bytes.insert(png.bytes.end(), bytes.begin() + std::ptrdiff_t(at),
                       bytes.begin() + std::ptrdiff_t(at + whole));
    at += std::size_t(whole);
    if (std::memcmp(type, "IEND", 4) == 0) return png;
  }
  // A file cut short: what is left goes along, for stb_image to find the end missing.
  png.bytes.insert(png.bytes.end(), bytes.begin() + std::ptrdiff_t(at), bytes.end());
  return png;
}

// Why stb_image must not be given these JPEG bytes, or nothing when it may. stb_image builds each
// Huffman table in a list of 257 entries without checking that the table's code counts fit it, so a
// table of more than 256 codes writes past the list. The walk finds every table stb_image would
// read: in the marker segments before and between the scans (a progressive JPEG has tables between
// scans), reading each table's 17 header bytes as stb_image does, even where they run past the
// segment's stated length.
std::string JpegProblem(std::span<const std::byte> bytes) {
  const auto at = [&](std::size_t i) { return i < bytes.size() ? std::uint8_t(bytes[i]) : std::uint8_t(0); };
  // The start-of-image marker, which stb_image also finds after fill bytes (0xFF 0xFF 0xD8).
  std::size_t pos = 0;
  while (at(pos) == 0xFF && pos < bytes.size()) ++pos;
  if (pos == 0 || at(pos) != 0xD8) return {};
  ++pos;
  while (pos + 1 < bytes.size()) {
    if (at(pos) != 0xFF) {  // entropy-coded data or junk: on to the next marker
      ++pos;
      continue;
    }
    const std::uint8_t marker = at(pos + 1);
    // 0xFF 0x00 is a stuffed byte of scan data, 0xFF 0xFF a fill byte, RST and TEM stand alone.
    if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      pos += marker == 0xFF ? 1 : 2;
      continue;
    }
    if (marker == 0xD9) return {};  // end of image
    const std::size_t length = std::size_t(at(pos + 2)) << 8 | at(pos + 3);
    const std::size_t payload = pos + 4;
    if (marker == 0xC4) {
      std::ptrdiff_t left = std::ptrdiff_t(length) - 2;
      std::size_t table = payload;
      while (left > 0) {
        std::size_t codes = 0;
        for (std::size_t i = 1; i <= 16; ++i) codes += at(table + i);
        if (codes > 256)
          return fmt::format("a Huffman table of {} codes, more than the 256 a table can hold", codes);
        table += 17 + codes;
        left -= std::ptrdiff_t(17 + codes);
      }
    }
    pos = payload + (length >= 2 ? length - 2 : 0);
  }
  return {};
}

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
  const std::optional<PngChunks> png = CheckedPng(bytes);
  if (png && !png->problem.empty()) {
    Log::Warningf("{}: damaged PNG ({}); no image", what, png->problem);
    return std::nullopt;
  }
  if (png) bytes = png->bytes;
  if (const std::string problem = JpegProblem(bytes); !problem.empty()) {
    Log::Warningf("{}: damaged JPEG ({}); no image", what, problem);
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
