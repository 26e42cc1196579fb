#pragma once
// The player's aids beyond what the arena shows: which of the five are on, stored in the settings
// (each on until the player turns it off on the options screen).
#include <array>
#include <string_view>

namespace game {

enum class Aid {
  SpottedMarker,    // "spotted" over an enemy the moment it becomes aware of the player
  SoundCaptions,    // enemy sounds captioned with their direction ("skeleton, left")
  DamageDirection,  // where the hit that hurt the player came from
  EnemyOutlines,    // enemies outlined in colours colour-blind players tell apart
  HeadshotMarker,   // a hit marker of its own for a headshot
};

inline constexpr std::array<Aid, 5> kAllAids{Aid::SpottedMarker, Aid::SoundCaptions, Aid::DamageDirection,
                                             Aid::EnemyOutlines, Aid::HeadshotMarker};

// The settings key of an aid ("Aid.SpottedMarker", ...): 1 on, 0 off; a missing key reads as on.
std::string_view AidSettingsKey(Aid aid);

// Read from the settings at each call (cached reads), so a change on the options screen shows at once.
bool AidEnabled(Aid aid);
void SetAidEnabled(Aid aid, bool enabled);

}  // namespace game
