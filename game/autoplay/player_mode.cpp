/*
 * Translates player modes to and from their names and checks or lists weapon names; matching is
 * exact, so case counts.
 */
#include "game/autoplay/player_mode.h"

#include <algorithm>

namespace game {

std::optional<PlayerMode> PlayerModeNamed(std::string_view name) {
  if (name == "static") return PlayerMode::Static;
  if (name == "turret") return PlayerMode::Turret;
  if (name == "autoplay") return PlayerMode::Autoplay;
  return std::nullopt;
}

const char* PlayerModeName(PlayerMode mode) {
  switch (mode) {
    case PlayerMode::Turret:
      return "turret";
    case PlayerMode::Autoplay:
      return "autoplay";
    // Leaves for the shared return below, which also covers a value outside the enumerators.
    case PlayerMode::Static:
      break;
  }
  return "static";
}

bool IsWeaponName(std::string_view name) {
  return std::find(kWeaponNames.begin(), kWeaponNames.end(), name) != kWeaponNames.end();
}

std::string WeaponNameList() {
  std::string list;
  for (std::string_view name : kWeaponNames) {
    // The separator goes before every name but the first, so none trails at the end.
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

}  // namespace game
