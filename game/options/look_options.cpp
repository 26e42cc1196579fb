/*
 * Reads and writes the look options, replacing unusable stored values with defaults on reading.
 * Only the sensitivity also has a running copy in XM_Data; inversion is read from the settings
 * whenever it is needed.
 */
#include "game/options/look_options.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/storage/settings.h"
#include "game/state/xm_data.h"

namespace game {

float StoredLookSensitivity() {
  const float value = engine::Settings::GetFloat(kLookSensitivityKey, kDefaultLookSensitivity);
  if (std::isfinite(value) && value >= 0.f && value <= 1.f) return value;
  engine::Log::Warningf("options: stored {} {} is outside 0 to 1; using {}", kLookSensitivityKey, value,
                        kDefaultLookSensitivity);
  return kDefaultLookSensitivity;
}

void SetLookSensitivity(float value) {
  // Finiteness is tested first because std::clamp would pass NaN through. So 1.7 becomes 1, while
  // infinity becomes the default 0.5, not 1.
  const float clamped = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : kDefaultLookSensitivity;
  XM_Data.LookSensitivity = clamped;
  engine::Settings::SetFloat(kLookSensitivityKey, clamped);
}

bool InvertLook() {
  const int value = engine::Settings::GetInt(kInvertLookKey, 0);
  if (value == 0 || value == 1) return value == 1;
  engine::Log::Warningf("options: stored {} {} is neither 0 nor 1; the look is not inverted", kInvertLookKey,
                        value);
  return false;
}

void SetInvertLook(bool inverted) {
  engine::Settings::SetInt(kInvertLookKey, inverted ? 1 : 0);
}

float PitchSensitivity(float sensitivity) {
  // The sign carries the inversion: 0.5 becomes -0.5 while it is on. The setting is read at each
  // call, so a change takes effect at the next one.
  return InvertLook() ? -sensitivity : sensitivity;
}

}  // namespace game
