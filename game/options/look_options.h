#pragma once
// The player's look options: the look sensitivity (the value the pause screen's slider sets, 0..1)
// and whether looking up and down is inverted. Both stored in the settings.
#include <string_view>

namespace game {

inline constexpr std::string_view kLookSensitivityKey = "LookSensitivity";
inline constexpr std::string_view kInvertLookKey = "Look.Invert";
inline constexpr float kDefaultLookSensitivity = 0.5f;

// The stored sensitivity; outside 0..1 (or not a number) it reads as the default, with a log line.
float StoredLookSensitivity();
// Stores the sensitivity (clamped into 0..1) and puts it in force for the running game.
void SetLookSensitivity(float value);

// Off unless stored as 1; any other stored number reads as off, with a log line.
bool InvertLook();
void SetInvertLook(bool inverted);

// The pitch factor for a sensitivity: negative while the look is inverted.
float PitchSensitivity(float sensitivity);

}  // namespace game
