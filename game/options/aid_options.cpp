/*
 * Maps each aid to its settings key and reads or writes it as a number.
 */
#include "game/options/aid_options.h"

#include "engine/storage/settings.h"

namespace game {

std::string_view AidSettingsKey(Aid aid) {
  switch (aid) {
    case Aid::SpottedMarker:
      return "Aid.SpottedMarker";
    case Aid::SoundCaptions:
      return "Aid.SoundCaptions";
    case Aid::DamageDirection:
      return "Aid.DamageDirection";
    case Aid::EnemyOutlines:
      return "Aid.EnemyOutlines";
    case Aid::HeadshotMarker:
      return "Aid.HeadshotMarker";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; the switch covers all
  // five.
  return "Aid.Unknown";
}

bool AidEnabled(Aid aid) {
  // A missing key falls back to 1, and any non-zero number counts as on.
  return engine::Settings::GetInt(AidSettingsKey(aid), 1) != 0;
}

void SetAidEnabled(Aid aid, bool enabled) {
  engine::Settings::SetInt(AidSettingsKey(aid), enabled ? 1 : 0);
}

}  // namespace game
