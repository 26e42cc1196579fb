/*
 * Holds the encoder to an exact byte layout: a 44-byte header followed directly by 16-bit mono
 * samples. The helpers read little-endian fields and four-letter tags at absolute offsets, without
 * bounds checks, so the size is asserted before anything is read. The file test then compares what
 * lands on disk with the in-memory encoding.
 */
#include "engine/audio/wav.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/support/temp_folder.h"

namespace engine {
namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened to unsigned before the shift, since 0x80 or more would otherwise reach
  // the sign bit of an int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
int16_t Sample(const std::vector<uint8_t>& b, size_t index) {
  // Index 3 is read from bytes 50 and 51; the cast restores the sign, so 0xC000 becomes -16384.
  return static_cast<int16_t>(U16(b, 44 + 2 * index));
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

TEST(Wav, HeaderAndSamplesReadBack) {
  AudioClip clip{"probe", 22050, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f}};
  const std::vector<uint8_t> file = EncodeWav(clip);
  ASSERT_EQ(file.size(), 44u + 2 * clip.samples.size());
  EXPECT_EQ(Tag(file, 0), "RIFF");
  EXPECT_EQ(U32(file, 4), file.size() - 8);
  EXPECT_EQ(Tag(file, 8), "WAVE");
  EXPECT_EQ(Tag(file, 12), "fmt ");
  EXPECT_EQ(U32(file, 16), 16u);     // fmt chunk size
  EXPECT_EQ(U16(file, 20), 1);       // PCM
  EXPECT_EQ(U16(file, 22), 1);       // mono
  EXPECT_EQ(U32(file, 24), 22050u);  // sample rate
  EXPECT_EQ(U32(file, 28), 44100u);  // bytes per second
  EXPECT_EQ(U16(file, 32), 2);       // block align
  EXPECT_EQ(U16(file, 34), 16);      // bits per sample
  EXPECT_EQ(Tag(file, 36), "data");
  EXPECT_EQ(U32(file, 40), 2 * clip.samples.size());
  // Full scale is 32767 on both sides: 0.5 scales to 16383.5 and is expected as 16384, while -1.0
  // gives -32767, not -32768.
  const int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767};  // out of range clamps
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(Sample(file, i), expected[i]) << i;
}

TEST(Wav, WritesTheFileOrSaysWhyNot) {
  const AudioClip clip{"probe", 8000, {0.25f, -0.25f}};
  const testsupport::TempFolder dir("audio");
  const auto path = dir / "probe.wav";
  ASSERT_TRUE(WriteWav(clip, path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, EncodeWav(clip));

  LogCapture log;
  EXPECT_FALSE(WriteWav(clip, "/nonexistent-folder/x.wav"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "clip 'probe' to /nonexistent-folder/x.wav"), 1);
}

}  // namespace
}  // namespace engine
