/*
 * Keeps three volumes in the settings and pushes them to the mixer. Storing a volume does not
 * touch the mixer, so a change is heard only once ApplyVolumes or ApplyStoredVolumes has run.
 */
#include "game/options/volume_options.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/storage/settings.h"

namespace game {

std::string_view VolumeSettingsKey(Volume volume) {
  switch (volume) {
    case Volume::Master:
      return "Volume.Master";
    case Volume::Music:
      return "Volume.Music";
    case Volume::Effects:
      return "Volume.Effects";
  }
  return "Volume.Unknown";
}

float StoredVolume(Volume volume) {
  const std::string_view key = VolumeSettingsKey(volume);
  const float value = engine::Settings::GetFloat(key, 1.f);
  // An out-of-range value is replaced, not clamped: a stored -0.2 plays at 1, not at 0.
  if (std::isfinite(value) && value >= 0.f && value <= 1.f) return value;
  engine::Log::Warningf("options: stored {} {} is not a volume from 0 to 1; playing at full volume", key,
                        value);
  return 1.f;
}

void SetStoredVolume(Volume volume, float value) {
  // Writing does clamp, so -0.2 is stored as 0 and 1.4 as 1; NaN and infinities are stored as 1.
  const float clamped = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : 1.f;
  engine::Settings::SetFloat(VolumeSettingsKey(volume), clamped);
}

void ApplyVolumes(engine::Mixer& mixer) {
  mixer.SetMasterVolume(StoredVolume(Volume::Master));
  mixer.SetBusVolume(engine::AudioBus::Music, StoredVolume(Volume::Music));
  mixer.SetBusVolume(engine::AudioBus::Effects, StoredVolume(Volume::Effects));
}

void ApplyStoredVolumes(engine::World& world) {
  ApplyVolumes(engine::AudioSystem::Of(world).mixer());
}

}  // namespace game
