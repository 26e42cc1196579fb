#pragma once
// The heap allocation count of the audio benchmark program: audio_mixer_bench.cpp replaces the global
// operator new and counts every call here.
#include <atomic>

namespace benchaudio {
extern std::atomic<long> allocations;
}  // namespace benchaudio
