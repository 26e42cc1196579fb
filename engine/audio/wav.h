#pragma once
// WAV export: a clip as a 16-bit PCM mono RIFF/WAVE file (samples clamped to -1 .. 1). Only writing;
// the game never loads media files.
#include "engine/audio/clip.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// The complete file image: 44-byte header followed by little-endian samples.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);
// Writes EncodeWav(clip) to `path`. Returns false (and logs the path and the reason) on failure.
bool WriteWav(const AudioClip& clip, const std::filesystem::path& path);

}  // namespace engine
