#include "engine/net/image.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {
namespace {

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

enum class Format { Png, Jpeg, Bmp };

// Encodes `pixels` (width * height * channels bytes) in memory with stb_image_write.
std::string Encode(Format format, int width, int height, int channels,
                   const std::vector<std::uint8_t>& pixels) {
  std::string bytes;
  switch (format) {
    case Format::Png:
      stbi_write_png_to_func(AppendBytes, &bytes, width, height, channels, pixels.data(), 0);
      break;
    case Format::Jpeg:
      stbi_write_jpg_to_func(AppendBytes, &bytes, width, height, channels, pixels.data(), 95);
      break;
    case Format::Bmp:
      stbi_write_bmp_to_func(AppendBytes, &bytes, width, height, channels, pixels.data());
      break;
  }
  return bytes;
}

void PutBigEndian32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
}

TEST(DecodeImage, PngPixelsArriveAsRgbaTopRowFirst) {
  // 3 x 2: red, green, blue / translucent white, black, transparent grey.
  const std::vector<std::uint8_t> rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                          255, 255, 255, 128, 0, 0,   0, 255, 100, 100, 100, 0};
  const std::optional<Image> image = DecodeImage(Encode(Format::Png, 3, 2, 4, rgba));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->rgba, rgba);
}

TEST(DecodeImage, ImagesWithoutAlphaBecomeOpaque) {
  struct Case {
    Format format;
    int tolerance;  // JPEG is lossy
  };
  for (const Case c : {Case{Format::Png, 0}, Case{Format::Jpeg, 8}}) {
    SCOPED_TRACE(c.format == Format::Png ? "png" : "jpeg");
    constexpr int kSide = 16;
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < kSide * kSide; ++i) rgb.insert(rgb.end(), {200, 40, 90});
    const std::string bytes = Encode(c.format, kSide, kSide, 3, rgb);
    const std::optional<Image> image = DecodeImage(std::as_bytes(std::span(bytes.data(), bytes.size())));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, kSide);
    ASSERT_EQ(image->height, kSide);
    ASSERT_EQ(image->rgba.size(), std::size_t{kSide * kSide * 4});
    for (std::size_t pixel = 0; pixel < image->rgba.size(); pixel += 4) {
      EXPECT_NEAR(image->rgba[pixel + 0], 200, c.tolerance);
      EXPECT_NEAR(image->rgba[pixel + 1], 40, c.tolerance);
      EXPECT_NEAR(image->rgba[pixel + 2], 90, c.tolerance);
      EXPECT_EQ(image->rgba[pixel + 3], 255);
    }
  }
}

TEST(DecodeImage, RefusesBytesThatAreNotASafePngOrJpeg) {
  const std::vector<std::uint8_t> onePixel = {1, 2, 3, 255};
  const std::string png = Encode(Format::Png, 1, 1, 4, onePixel);
  // The width sits at byte 16 of a PNG (after the signature and the IHDR chunk's length and type).
  std::string tooWide = png;
  PutBigEndian32(tooWide, 16, kMaxImageDimension + 1);
  std::string zeroWide = png;
  PutBigEndian32(zeroWide, 16, 0);
  std::string tooTall = Encode(Format::Png, 1, 1, 4, onePixel);
  PutBigEndian32(tooTall, 20, 1u << 20);
  std::string damaged = png.substr(0, 40);
  // The data chunk (after the signature and the 25-byte IHDR) claims a gigabyte.
  std::string claimsAGigabyte = png;
  PutBigEndian32(claimsAGigabyte, 33, 1u << 30);
  // A Huffman table (after FF C4, the length and the class byte) whose 16 code counts add up to
  // more than the 256 codes a table holds.
  std::string tooManyCodes = Encode(Format::Jpeg, 8, 8, 3, std::vector<std::uint8_t>(8 * 8 * 3, 99));
  const std::size_t table = tooManyCodes.find("\xFF\xC4");
  ASSERT_NE(table, std::string::npos);
  tooManyCodes[table + 5] = tooManyCodes[table + 6] = '\xFF';

  struct Case {
    const char* name;
    std::string bytes;
    const char* logged;
  };
  const Case cases[] = {
      {"empty", "", "no bytes"},
      {"text", "<html>404 not found</html>", "not a PNG or JPEG"},
      {"bmp", Encode(Format::Bmp, 1, 1, 4, onePixel), "not a PNG or JPEG"},
      {"png signature only", png.substr(0, 8), "not a PNG or JPEG"},
      {"too wide", tooWide, "outside 1..8192"},
      {"too tall", tooTall, "outside 1..8192"},
      {"zero wide", zeroWide, ""},
      {"pixel data cut off", damaged, "damaged"},
      // Refused before stb_image reserves the claimed size for it.
      {"a chunk longer than the file", claimsAGigabyte, "runs past the end"},
      // Refused before stb_image writes the table past the end of its list.
      {"a Huffman table too large", tooManyCodes, "more than the 256"},
      {"the same after fill bytes", "\xFF\xFF" + tooManyCodes, "more than the 256"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(DecodeImage(c.bytes, "promo icon").has_value());
    EXPECT_EQ(log.Count(LogLevel::Warning, "promo icon"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.logged), 1);
  }
}

TEST(DecodeImage, AnEmptyDataChunkChangesNothing) {
  const std::vector<std::uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 128};
  const std::string png = Encode(Format::Png, 2, 1, 4, rgba);
  // An IDAT chunk of no bytes (length, type, CRC) before the real one, and one more after it.
  const std::string empty("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
  std::string padded = png;
  padded.insert(33, empty);
  padded.insert(padded.size() - 12, empty);
  const std::optional<Image> image = DecodeImage(padded);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->rgba, rgba);
}

TEST(DecodeImage, TheLargestAllowedSideStillDecodes) {
  const std::vector<std::uint8_t> row(kMaxImageDimension * 4, 7);
  const std::optional<Image> image = DecodeImage(Encode(Format::Png, kMaxImageDimension, 1, 4, row));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, kMaxImageDimension);
  EXPECT_EQ(image->rgba, row);
}

}  // namespace
}  // namespace engine
