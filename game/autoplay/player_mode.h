#pragma once
// How an automated run's player behaves, by the names the command line uses: "static" stands on its
// spawn point, "turret" stands there too but turns toward what it can shoot and fires, "autoplay"
// plays the arena as a person would. Also the names of the seven weapons a run can arm the player
// with. Names only; the behaviours are armed_stand.h, turret.h and auto_player.h.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class PlayerMode { Static, Turret, Autoplay };

inline constexpr std::array<std::string_view, 7> kWeaponNames{"Deagle", "AK47", "M4A1", "MAC10",
                                                              "P90",    "AUG",  "M95"};

// The mode of that name ("static", "turret", "autoplay"), or none.
std::optional<PlayerMode> PlayerModeNamed(std::string_view name);
const char* PlayerModeName(PlayerMode mode);
bool IsWeaponName(std::string_view name);
// "Deagle, AK47, M4A1, MAC10, P90, AUG, M95", for messages.
std::string WeaponNameList();

}  // namespace game
