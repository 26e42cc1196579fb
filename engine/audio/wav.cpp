/*
 * Turns an audio clip into a complete WAV image in memory and, on request, puts that image on
 * disk. The encoder appends every field to one growing byte vector, so the order of its calls is
 * the file layout. The writer encodes before it opens the file.
 */
#include "engine/audio/wav.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// Shifting out the low byte first gives little-endian output on any host: 0x01020304 becomes 04 03
// 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
  constexpr uint16_t kChannels = 1;
  constexpr uint16_t kBits = 16;
  const auto rate = static_cast<uint32_t>(std::max(1, clip.sampleRateHz));
  const auto dataBytes = static_cast<uint32_t>(clip.samples.size() * sizeof(int16_t));
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36 bytes on top of the
  // samples.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // integer PCM
  PutU16(out, kChannels);
  PutU32(out, rate);
  PutU32(out, rate * kChannels * kBits / 8);
  PutU16(out, kChannels * kBits / 8);
  PutU16(out, kBits);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (float sample : clip.samples) {
    // NaN would pass through std::clamp, so non-finite samples become silence. Scaling is
    // symmetric: -1 gives -32767, and 0.5 gives 16384.
    const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
    PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))));
  }
  return out;
}

bool WriteWav(const AudioClip& clip, const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = EncodeWav(clip);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    Log::Warningf("wav: could not write clip '{}' to {} ({}); no file written", clip.name,
                  LogValue(path.string()), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace engine
