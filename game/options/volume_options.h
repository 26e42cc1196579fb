#pragma once
// The player's three volumes (master, music, effects), stored in the settings, and their application
// to the mixer's master volume and its music and effects buses.
#include <array>
#include <string_view>

namespace engine {
class Mixer;
class World;
}  // namespace engine

namespace game {

enum class Volume { Master, Music, Effects };
inline constexpr std::array<Volume, 3> kAllVolumes{Volume::Master, Volume::Music, Volume::Effects};

// The settings key of a volume ("Volume.Master", ...), a float from 0 to 1; a missing key reads as 1.
std::string_view VolumeSettingsKey(Volume volume);

// The stored volume; a value outside 0..1 (or not a number) reads as 1, with a log line.
float StoredVolume(Volume volume);
// Stores the volume clamped into 0..1.
void SetStoredVolume(Volume volume, float value);

// Sets the mixer's master volume and bus volumes from the stored values.
void ApplyVolumes(engine::Mixer& mixer);
// The same on the world's audio system (made silent if the world has none yet, as headless runs do).
void ApplyStoredVolumes(engine::World& world);

}  // namespace game
